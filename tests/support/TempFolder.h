#pragma once

#include <cstdio>
#include <string>

// A fresh folder of one test, removed with everything in it when the test ends.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return m_path; }
    // The path of `name` inside the folder, with the platform's separator.
    std::string operator/(const std::string& name) const;

  private:
    static const char kSeparator;
    std::string m_path;
};

// Makes a folder the current one for the life of the object.
class CurrentFolder {
  public:
    explicit CurrentFolder(const std::string& path);
    ~CurrentFolder();

  private:
    std::string m_previous;
};

// File helpers that name files as the program does: in UTF-8 on Windows, in bytes of the locale's
// codeset elsewhere.
std::FILE* OpenFile(const std::string& path, const char* mode);
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
bool EntryExists(const std::string& path);
void MakeFolder(const std::string& path);
void MakeReadOnly(const std::string& path);

#pragma once

// Tells whether the file system holds an entry, a file or a folder, under exactly a path.
class CFileFind {
  public:
    CFileFind() = default;
    CFileFind(const CFileFind&) = delete;
    CFileFind& operator=(const CFileFind&) = delete;
    ~CFileFind();

    // True when an entry exists under `path`; "*" and "?" match only themselves. Paths of 260
    // bytes or more find nothing.
    bool FindFile(const char* path);

  private:
    // The open search on Windows, released on destruction; Linux keeps none.
    [[maybe_unused]] void* m_search = nullptr;
};

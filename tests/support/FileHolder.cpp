// The file holder, called as FileHolder.h says. On Windows it opens as an ordinary program does,
// sharing everything, so that only the other side's missing share mode can refuse it. Elsewhere
// files are kept apart by a lock that only cooperating programs take, so it opens as this program
// does.

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "tests/support/FileHolder.h"

#ifdef _WIN32
#include <windows.h>
#else
#include "toolkit/files/StdioFile.h"
#endif

namespace {

using file_holder::kOpened;
using file_holder::kRefused;
using file_holder::kUsage;

#ifdef _WIN32
class OtherProgramsFile {
  public:
    explicit OtherProgramsFile(const char* path)
        : m_handle(CreateFileA(path,
                               GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr,
                               OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL,
                               nullptr)) {}
    ~OtherProgramsFile() {
        if (IsOpen())
            CloseHandle(m_handle);
    }
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }

  private:
    HANDLE m_handle;
};
#else
class OtherProgramsFile {
  public:
    explicit OtherProgramsFile(const char* path) { m_file.Open(path, CStdioFile::modeRead); }
    bool IsOpen() const { return m_file.IsOpen(); }

  private:
    CStdioFile m_file;
};
#endif

bool Exists(const char* path) {
    if (FILE* file = std::fopen(path, "rb")) {
        std::fclose(file);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "open") == 0)
        return OtherProgramsFile(argv[2]).IsOpen() ? kOpened : kRefused;
    if (argc != 5 || std::strcmp(argv[1], "hold") != 0)
        return kUsage;

    const OtherProgramsFile held(argv[2]);
    if (!held.IsOpen())
        return kRefused;
    if (FILE* ready = std::fopen(argv[3], "wb"))
        std::fclose(ready);
    // A test that never releases must not leave a process behind for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!Exists(argv[4]) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return kOpened;
}

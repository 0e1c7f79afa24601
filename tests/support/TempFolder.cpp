#include "tests/support/TempFolder.h"

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

}  // namespace

TempFolder::TempFolder() {
#ifdef _WIN32
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
        m_path = std::string(base) + "strandel-test-" + std::to_string(GetCurrentProcessId()) +
                 "-" + std::to_string(++counter);
        if (CreateDirectoryA(m_path.c_str(), nullptr))
            break;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a temporary folder");
    }
#else
    std::string pattern = std::filesystem::temp_directory_path().string() + "/strandel-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
#endif
}

TempFolder::~TempFolder() {
    std::error_code ignored;
#ifndef _WIN32
    // Read-only test files must not stop the clean-up.
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
        chmod(entry.path().c_str(), 0755);
#endif
    std::filesystem::remove_all(m_path, ignored);
}

std::string TempFolder::operator/(const std::string& name) const {
    return m_path + kSeparator + name;
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::string ReadFileBytes(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        throw std::runtime_error("cannot read " + path);
    std::string bytes;
    char block[65536];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.append(block, n);
    std::fclose(file);
    return bytes;
}

bool EntryExists(const std::string& path) {
#ifdef _WIN32
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
#else
    struct stat status;
    return lstat(path.c_str(), &status) == 0;
#endif
}

void MakeFolder(const std::string& path) {
#ifdef _WIN32
    const bool made = CreateDirectoryA(path.c_str(), nullptr);
#else
    const bool made = mkdir(path.c_str(), 0755) == 0;
#endif
    if (!made)
        throw std::runtime_error("cannot make folder " + path);
}

void MakeReadOnly(const std::string& path) {
#ifdef _WIN32
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
#else
    chmod(path.c_str(), 0444);
#endif
}

CurrentFolder::CurrentFolder(const std::string& path) {
#ifdef _WIN32
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    m_previous = previous;
    SetCurrentDirectoryA(path.c_str());
#else
    char previous[4096];
    if (getcwd(previous, sizeof previous) != nullptr)
        m_previous = previous;
    if (chdir(path.c_str()) != 0)
        throw std::runtime_error("cannot enter " + path);
#endif
}

CurrentFolder::~CurrentFolder() {
#ifdef _WIN32
    SetCurrentDirectoryA(m_previous.c_str());
#else
    if (chdir(m_previous.c_str()) != 0)
        std::perror("chdir");
#endif
}

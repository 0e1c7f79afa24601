/*
 * Makes, enters and removes test folders with the narrow Windows calls. The current folder belongs
 * to the whole process, so nested CurrentFolder objects must end in the reverse order of their
 * making to restore the right one.
 */
#include "tests/support/TempFolder.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

const char TempFolder::kSeparator = '\\';

TempFolder::TempFolder() {
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    static unsigned counter = 0;
    for (;;) {
        // The process ID keeps apart test programs that run at once, and the counter the folders
        // of one program: process 1200 tries strandel-test-1200-1, then -2. A name already taken
        // only moves the counter on.
        m_path = std::string(base) + "strandel-test-" + std::to_string(GetCurrentProcessId()) +
                 "-" + std::to_string(++counter);
        if (CreateDirectoryA(m_path.c_str(), nullptr))
            break;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a temporary folder");
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

CurrentFolder::CurrentFolder(const std::string& path) {
    char previous[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, previous);
    m_previous = previous;
    SetCurrentDirectoryA(path.c_str());
}

CurrentFolder::~CurrentFolder() {
    SetCurrentDirectoryA(m_previous.c_str());
}

bool EntryExists(const std::string& path) {
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFolder(const std::string& path) {
    // This also fails when the folder already exists.
    if (!CreateDirectoryA(path.c_str(), nullptr))
        throw std::runtime_error("cannot make folder " + path);
}

void MakeReadOnly(const std::string& path) {
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

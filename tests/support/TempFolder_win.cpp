/*
 * Makes, enters and removes test folders through the wide Windows calls. Paths are UTF-8
 * everywhere else, so each one is converted on its way into a call and back when the system
 * supplies it.
 */
#include "tests/support/TempFolder.h"

#include <windows.h>

#include <filesystem>
#include <stdexcept>

#include "toolkit/text/WideText.h"

const char TempFolder::kSeparator = '\\';

TempFolder::TempFolder() {
    wchar_t base[MAX_PATH];
    GetTempPathW(MAX_PATH, base);
    // Shared by all folders of the process, so a second one gets a new number at once; the process
    // id keeps programs running side by side apart.
    static unsigned counter = 0;
    for (;;) {
        // The system's temporary path already ends with a backslash, so none is added.
        m_path = Utf8FromWide(base) + "strandel-test-" + std::to_string(GetCurrentProcessId()) +
                 "-" + std::to_string(++counter);
        if (CreateDirectoryW(WideFromUtf8(m_path).c_str(), nullptr))
            break;
        // A name left over from an earlier process with the same id only moves the loop on to the
        // next number.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw std::runtime_error("cannot make a temporary folder");
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(WideFromUtf8(m_path), ignored);
}

CurrentFolder::CurrentFolder(const std::string& path) {
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    m_previous = Utf8FromWide(previous);
    SetCurrentDirectoryW(WideFromUtf8(path).c_str());
}

CurrentFolder::~CurrentFolder() {
    SetCurrentDirectoryW(WideFromUtf8(m_previous).c_str());
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return _wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

bool EntryExists(const std::string& path) {
    return GetFileAttributesW(WideFromUtf8(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeFolder(const std::string& path) {
    if (!CreateDirectoryW(WideFromUtf8(path).c_str(), nullptr))
        throw std::runtime_error("cannot make folder " + path);
}

void MakeReadOnly(const std::string& path) {
    SetFileAttributesW(WideFromUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY);
}

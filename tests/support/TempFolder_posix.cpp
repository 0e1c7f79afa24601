/*
 * Makes, enters and removes test folders through POSIX calls, which get the path bytes
 * unconverted. A folder's name is settled once, in the constructor, and the other methods build on
 * it.
 */
#include "tests/support/TempFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

const char TempFolder::kSeparator = '/';

TempFolder::TempFolder() {
    // mkdtemp replaces the six X in place with a unique ending, so it needs a writable string, and
    // the path is kept only after it succeeds.
    std::string pattern = std::filesystem::temp_directory_path().string() + "/strandel-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    m_path = pattern;
}

// Read-only test files must not stop the clean-up.
TempFolder::~TempFolder() {
    std::error_code ignored;
    for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
        chmod(entry.path().c_str(), 0755);
    std::filesystem::remove_all(m_path, ignored);
}

CurrentFolder::CurrentFolder(const std::string& path) {
    char previous[4096];
    if (getcwd(previous, sizeof previous) != nullptr)
        m_previous = previous;
    // When this throws, the destructor does not run, and the current folder is still the previous
    // one.
    if (chdir(path.c_str()) != 0)
        throw std::runtime_error("cannot enter " + path);
}

CurrentFolder::~CurrentFolder() {
    if (chdir(m_previous.c_str()) != 0)
        std::perror("chdir");
}

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return std::fopen(path.c_str(), mode);
}

bool EntryExists(const std::string& path) {
    struct stat status;
    // lstat looks at a link itself, so a dangling link counts as an entry.
    return lstat(path.c_str(), &status) == 0;
}

void MakeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0755) != 0)
        throw std::runtime_error("cannot make folder " + path);
}

void MakeReadOnly(const std::string& path) {
    chmod(path.c_str(), 0444);
}

#include "toolkit/FileFind.h"

#include <sys/stat.h>

#include <cstring>

#include "toolkit/StdioFile.h"

CFileFind::~CFileFind() = default;

// A symbolic link is the entry it is, dangling or not, as a directory listing shows it.
bool CFileFind::FindFile(const char* path) {
    if (path == nullptr || *path == '\0' || std::strlen(path) > CStdioFile::kMaxPathBytes)
        return false;
    struct stat status;
    return lstat(path, &status) == 0;
}

#include "toolkit/files/FileFind.h"

#include <sys/stat.h>

#include "toolkit/files/NativeFile.h"

// A symbolic link is the entry it is, dangling or not, as a directory listing shows it.
bool CFileFind::FindFile(const char* path) {
    if (!native_file::PathFits(path))
        return false;
    struct stat status;
    return lstat(path, &status) == 0;
}

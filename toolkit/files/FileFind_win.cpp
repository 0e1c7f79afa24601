#include "toolkit/files/FileFind.h"

#include <windows.h>

#include <cstring>

#include "toolkit/files/NativeFile.h"
#include "toolkit/text/WideText.h"

bool CFileFind::FindFile(const char* path) {
    if (!native_file::PathFits(path))
        return false;
    // No file name can hold "*" or "?", so a path with them names no entry; passed on, they
    // would be taken as wildcards.
    if (std::strpbrk(path, "*?") != nullptr)
        return false;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(WideFromUtf8(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    FindClose(search);
    return true;
}

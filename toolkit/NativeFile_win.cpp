#include "toolkit/NativeFile.h"

#include <windows.h>

#include "toolkit/StdioFile.h"

namespace native_file {

bool Open(const std::string& path, Access access, Handle& handle, std::string& fullPath) {
    char full[MAX_PATH];
    const DWORD length = GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length > CStdioFile::kMaxPathBytes)
        return false;
    const bool forWriting = access == Access::createOrTruncate;
    // Windows refuses to replace a read-only file even for an administrator; asked first, so
    // that Wine run as root refuses it too.
    const DWORD attributes = GetFileAttributesA(path.c_str());
    if (forWriting && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0)
        return false;
    // Share mode 0: no other program can open the file while it is ours, nor can we while it
    // is theirs.
    const HANDLE file =
        CreateFileA(path.c_str(), forWriting ? GENERIC_WRITE : GENERIC_READ, 0, nullptr,
                    forWriting ? CREATE_ALWAYS : OPEN_EXISTING,
                    FILE_ATTRIBUTE_NORMAL | (forWriting ? 0 : FILE_FLAG_SEQUENTIAL_SCAN), nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    handle = file;
    fullPath.assign(full, length);
    return true;
}

long Read(Handle handle, char* buffer, size_t capacity, size_t& bytesRead) {
    DWORD n = 0;
    const DWORD request = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
    if (!ReadFile(handle, buffer, request, &n, nullptr)) {
        bytesRead = 0;
        const DWORD error = GetLastError();
        return error == ERROR_HANDLE_EOF ? 0 : static_cast<long>(error);
    }
    bytesRead = n;
    return 0;
}

long WriteAll(Handle handle, const char* data, size_t size, size_t& bytesWritten) {
    bytesWritten = 0;
    while (bytesWritten < size) {
        const size_t left = size - bytesWritten;
        const DWORD request = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD n = 0;
        if (!WriteFile(handle, data + bytesWritten, request, &n, nullptr))
            return static_cast<long>(GetLastError());
        if (n == 0)
            return ERROR_DISK_FULL;
        bytesWritten += n;
    }
    return 0;
}

long Close(Handle handle) {
    return CloseHandle(handle) ? 0 : static_cast<long>(GetLastError());
}

}  // namespace native_file

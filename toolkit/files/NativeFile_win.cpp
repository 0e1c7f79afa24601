#include "toolkit/files/NativeFile.h"

#include <windows.h>
#include <winternl.h>

#include "toolkit/text/WideText.h"

// The system's own calls for reading and writing at an offset, in ntdll; the Windows headers the
// program builds with do not declare them. ReadFile and WriteFile take an offset only inside an
// OVERLAPPED, which they also take as the notice for a completion port, and Wine tells its
// server of every such call: as many calls to the server again as the join makes otherwise.
using SystemFileCall = NTSTATUS NTAPI(HANDLE file,
                                      HANDLE event,
                                      PIO_APC_ROUTINE apcRoutine,
                                      PVOID apcContext,
                                      PIO_STATUS_BLOCK status,
                                      PVOID buffer,
                                      ULONG length,
                                      PLARGE_INTEGER byteOffset,
                                      PULONG key);
extern "C" SystemFileCall NtReadFile, NtWriteFile;

namespace native_file {

namespace {

constexpr NTSTATUS kStatusEndOfFile = static_cast<NTSTATUS>(0xC0000011);

// Creates a missing file, or (unless only a new file will do) opens an existing one and empties
// it, as the Linux build does: a link whose target is missing is refused rather than followed,
// so that no file appears at a place the user never saw.
HANDLE OpenForWriting(const std::wstring& path, Access access) {
    const HANDLE created = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    if (created != INVALID_HANDLE_VALUE || access == Access::createNew ||
        (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS))
        return created;
    return CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// A disk file, not a folder, a device or a pipe: only such a file ends and holds still.
bool IsDiskFile(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION information;
    return GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &information) &&
           (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace

// A UTF-8 character of four bytes is two UTF-16 units, one of fewer bytes is one; continuation
// bytes add nothing.
size_t PathUnits(const std::string& path) {
    size_t units = 0;
    for (const char c : path) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80)
            units += byte >= 0xF0 ? 2 : 1;
    }
    return units;
}

// A full path that MAX_PATH units cannot hold is longer than any path the program takes, so it
// need not be told.
bool FullPath(const std::string& path, std::string& fullPath) {
    wchar_t full[MAX_PATH];
    const DWORD length = GetFullPathNameW(WideFromUtf8(path).c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH)
        return false;
    fullPath = Utf8FromWide(std::wstring(full, length));
    return true;
}

// The path is UTF-8 and reaches the system in UTF-16, so every name that Windows allows opens.
long Open(const std::string& utf8Path, Access access, Handle& handle, uint64_t& size) {
    const std::wstring path = WideFromUtf8(utf8Path);
    const bool forWriting = access != Access::read;
    // Windows refuses to replace a read-only file even for an administrator; asked first, so
    // that Wine run as root refuses it too.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    const bool isFolder =
        attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (forWriting && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0 && !isFolder)
        return ERROR_ACCESS_DENIED;
    // Share mode 0: no other program can open the file while it is ours, nor can we while it
    // is theirs.
    const HANDLE file =
        forWriting ? OpenForWriting(path, access)
                   : CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    // The system calls a folder's refusal a denied access; the user is told what stands there.
    if (file == INVALID_HANDLE_VALUE)
        return isFolder ? kErrorIsFolder : static_cast<long>(GetLastError());
    LARGE_INTEGER fileSize;
    long refusal = 0;
    if (!IsDiskFile(file))
        refusal = isFolder ? kErrorIsFolder : kErrorNotRegularFile;
    else if (!GetFileSizeEx(file, &fileSize))
        refusal = static_cast<long>(GetLastError());
    if (refusal != 0) {
        CloseHandle(file);
        return refusal;
    }
    handle = file;
    size = static_cast<uint64_t>(fileSize.QuadPart);
    return 0;
}

long ReadAt(Handle handle, char* buffer, size_t capacity, uint64_t offset, size_t& bytesRead) {
    bytesRead = 0;
    while (bytesRead < capacity) {
        const size_t left = capacity - bytesRead;
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset + bytesRead);
        IO_STATUS_BLOCK status = {};
        const NTSTATUS result =
            NtReadFile(handle, nullptr, nullptr, nullptr, &status, buffer + bytesRead,
                       left > 0x40000000 ? 0x40000000 : static_cast<ULONG>(left), &at, nullptr);
        if (result == kStatusEndOfFile || (result >= 0 && status.Information == 0))
            break;
        if (result < 0)
            return static_cast<long>(RtlNtStatusToDosError(result));
        bytesRead += status.Information;
    }
    return 0;
}

namespace {

// Opening for appending alone does not keep writes at the end under Wine; the end asked for at
// every write does.
long WriteToEnd(HANDLE handle, const char* data, DWORD size, DWORD& written) {
    LARGE_INTEGER end;
    end.LowPart = 0xFFFFFFFF;  // FILE_WRITE_TO_END_OF_FILE
    end.HighPart = -1;
    IO_STATUS_BLOCK status = {};
    const NTSTATUS result = NtWriteFile(handle, nullptr, nullptr, nullptr, &status,
                                        const_cast<char*>(data), size, &end, nullptr);
    written = static_cast<DWORD>(status.Information);
    return result >= 0 ? 0 : static_cast<long>(RtlNtStatusToDosError(result));
}

}  // namespace

long WriteAll(Handle handle, const char* data, size_t size, size_t& bytesWritten, WriteAt at) {
    bytesWritten = 0;
    while (bytesWritten < size) {
        const size_t left = size - bytesWritten;
        const DWORD request = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
        DWORD n = 0;
        if (at == WriteAt::fileEnd) {
            if (const long error = WriteToEnd(handle, data + bytesWritten, request, n))
                return error;
        } else if (!WriteFile(handle, data + bytesWritten, request, &n, nullptr)) {
            return static_cast<long>(GetLastError());
        }
        if (n == 0)
            return ERROR_DISK_FULL;
        bytesWritten += n;
    }
    return 0;
}

long Close(Handle handle) {
    return CloseHandle(handle) ? 0 : static_cast<long>(GetLastError());
}

long Remove(const std::string& path) {
    return DeleteFileW(WideFromUtf8(path).c_str()) ? 0 : static_cast<long>(GetLastError());
}

namespace {

uint64_t FileIndexOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return (static_cast<uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

uint64_t SizeOf(const BY_HANDLE_FILE_INFORMATION& information) {
    return (static_cast<uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
}

}  // namespace

// Share mode 0 keeps Windows programs away, but not a Linux program beside Wine, nor a file
// system shared over the network: the file is looked at once more, by its size and its file ID
// under the path.
long CheckUnchanged(Handle handle, const std::string& fullPath, uint64_t size) {
    BY_HANDLE_FILE_INFORMATION written;
    if (!GetFileInformationByHandle(handle, &written))
        return static_cast<long>(GetLastError());
    const EntryId underPath = IdentifyEntry(fullPath);
    const bool same = SizeOf(written) == size && underPath.device == written.dwVolumeSerialNumber &&
                      underPath.number == FileIndexOf(written);
    return same ? 0 : kErrorChangedMeanwhile;
}

long ReadStamp(Handle handle, ChangeStamp& stamp) {
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information))
        return static_cast<long>(GetLastError());
    stamp.size = SizeOf(information);
    stamp.modified = (static_cast<uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
                     information.ftLastWriteTime.dwLowDateTime;
    stamp.changed = 0;
    return 0;
}

// Opened for no access at all, which no share mode refuses, and the link itself rather than
// its target.
EntryId IdentifyEntry(const std::string& path) {
    const HANDLE entry = CreateFileW(
        WideFromUtf8(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (entry == INVALID_HANDLE_VALUE)
        return EntryId{};
    BY_HANDLE_FILE_INFORMATION information;
    const bool known = GetFileInformationByHandle(entry, &information) != FALSE;
    CloseHandle(entry);
    if (!known)
        return EntryId{};
    return EntryId{
        information.dwVolumeSerialNumber, FileIndexOf(information),
        information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)};
}

// "." and ".." name folders and keep their dots.
std::string PathAsOpened(const std::string& path) {
    const size_t componentStart = path.find_last_of("\\/:") + 1;
    size_t end = path.size();
    while (end > componentStart && (path[end - 1] == '.' || path[end - 1] == ' '))
        --end;
    return end == componentStart ? path : path.substr(0, end);
}

}  // namespace native_file

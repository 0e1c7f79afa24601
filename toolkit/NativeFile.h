#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// The operating system's side of CStdioFile, one implementation per platform, and the path rule
// that every file class of the toolkit keeps.
namespace native_file {

#ifdef _WIN32
using Handle = void*;
#else
using Handle = int;
#endif

// The longest path that the narrow file functions of Windows take, without its terminating zero.
// Longer paths, in the form given or in full form, find and open nothing.
constexpr size_t kMaxPathBytes = 259;

// A path as given is taken only when it is neither empty nor longer than kMaxPathBytes.
inline bool PathFits(const char* path) {
    return path != nullptr && *path != '\0' && std::strlen(path) <= kMaxPathBytes;
}

// The full form of `path`, as the system names the file in messages: relative paths are taken
// from the current folder. False when it cannot be told.
bool FullPath(const std::string& path, std::string& fullPath);

// Every open accepts only a regular file (on Windows a disk file), and never waits for a device
// or a pipe: anything else is refused like a file that cannot be opened.
enum class Access {
    read,
    // Creates the file only when nothing stands under its path.
    createNew,
    // Creates the file, or empties an existing one once it is open.
    createOrTruncate,
};

// Opens without sharing. Returns false with nothing open when the file cannot be opened;
// otherwise `size` is the file's size at the open.
bool Open(const std::string& path, Access access, Handle& handle, uint64_t& size);

// Each returns 0 on success and the operating system's error number otherwise.
long Read(Handle handle, char* buffer, size_t capacity, size_t& bytesRead);
long WriteAll(Handle handle, const char* data, size_t size, size_t& bytesWritten);
long Close(Handle handle);

// Tells, before a file written is closed, whether another program changed it while it was open:
// it must be exactly `size` bytes long and still stand under `fullPath`. Returns 0 when it is,
// otherwise an error number.
long CheckUnchanged(Handle handle, const std::string& fullPath, uint64_t size);

}  // namespace native_file

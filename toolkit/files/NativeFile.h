#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The operating system's side of CStdioFile, one implementation per platform, and the path rule
// that every file class of the toolkit keeps.
namespace native_file {

#ifdef _WIN32
using Handle = void*;
#else
using Handle = int;
#endif

// The longest path that the file functions of Windows take, without its terminating zero, in
// the units of the system's own form of a path: UTF-16 units on Windows, bytes elsewhere. Longer
// paths, in the form given or in full form, find and open nothing.
constexpr size_t kMaxPathUnits = 259;

// The length of `path` in those units; on Windows `path` is UTF-8.
size_t PathUnits(const std::string& path);

// A path as given is taken only when it is neither empty nor longer than kMaxPathUnits.
inline bool PathFits(const char* path) {
    return path != nullptr && *path != '\0' && PathUnits(path) <= kMaxPathUnits;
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

// Where an open is refused by a rule of this toolkit rather than by the system, one of these
// refusal numbers stands in for the system's error number, which is never negative.
constexpr long kErrorEmptyPath = -1;
// 260 units or more, in the form given or in full form.
constexpr long kErrorPathTooLong = -2;
constexpr long kErrorIsFolder = -3;
// A device, a pipe, or any other entry that is neither a file nor a folder.
constexpr long kErrorNotRegularFile = -4;
// Not a refusal of an open: another program cut, removed or replaced a file while it was open,
// where the system itself saw nothing wrong.
constexpr long kErrorChangedMeanwhile = -5;

// Opens without sharing. Returns 0, with `size` the file's size at the open; otherwise the
// operating system's error number or a refusal number, with nothing open.
long Open(const std::string& path, Access access, Handle& handle, uint64_t& size);

// Each returns 0 on success and the operating system's error number otherwise. ReadAt reads from
// `offset`, whatever another thread reads from the same file meanwhile; fewer bytes than asked
// for, or none, only at the file's end.
long ReadAt(Handle handle, char* buffer, size_t capacity, uint64_t offset, size_t& bytesRead);
long WriteAll(Handle handle, const char* data, size_t size, size_t& bytesWritten);
long Close(Handle handle);
// Removes the file under `path`; returns 0 or the operating system's error number.
long Remove(const std::string& path);

// Tells, before a file written is closed, whether another program changed it while it was open:
// it must be exactly `size` bytes long and still stand under `fullPath`. Returns 0 when it is,
// kErrorChangedMeanwhile when it is not, or the operating system's error number.
long CheckUnchanged(Handle handle, const std::string& fullPath, uint64_t size);

}  // namespace native_file

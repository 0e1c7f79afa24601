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
// Not a refusal of an open: another program cut, removed, replaced or rewrote a file while it
// was open, where the system itself saw nothing wrong.
constexpr long kErrorChangedMeanwhile = -5;
// A file that the system makes up as it is read (Linux: /proc, /sys): its size says nothing of
// where it ends, and some never end.
constexpr long kErrorNotStoredFile = -6;

// Opens without sharing. Returns 0, with `size` the file's size at the open; otherwise the
// operating system's error number or a refusal number, with nothing open.
long Open(const std::string& path, Access access, Handle& handle, uint64_t& size);

// Each returns 0 on success and the operating system's error number otherwise. ReadAt reads from
// `offset`, whatever another thread reads from the same file meanwhile; fewer bytes than asked
// for, or none, only at the file's end.
long ReadAt(Handle handle, char* buffer, size_t capacity, uint64_t offset, size_t& bytesRead);
long Close(Handle handle);
// Removes the file under `path`; returns 0 or the operating system's error number.
long Remove(const std::string& path);

// Where a write lands. A file that this toolkit opened is written at its true end, so that a cut
// by another program shows in its size instead of as a run of zero bytes (Linux opens it for
// appending; Windows asks for the end at every write). A handle that the
// program was given is written where its opener put it.
enum class WriteAt { fileEnd, position };

// Writes all of `data` to any handle: a file, a pipe or a terminal. A handle that takes nothing
// for the moment (non-blocking) is waited on; one that takes no byte at all counts as full.
long WriteAll(Handle handle,
              const char* data,
              size_t size,
              size_t& bytesWritten,
              WriteAt at = WriteAt::fileEnd);

// What the system tells of a file's last change: two equal stamps of an open file mean that
// nobody wrote it in between.
struct ChangeStamp {
    uint64_t size = 0;
    uint64_t modified = 0;
    // The change of its status too, where the system keeps one (Linux); 0 elsewhere.
    uint64_t changed = 0;
    bool operator==(const ChangeStamp& other) const {
        return size == other.size && modified == other.modified && changed == other.changed;
    }
};
long ReadStamp(Handle handle, ChangeStamp& stamp);

// Which entry stands under a path, a link itself rather than what it points to: two equal ids
// taken at two times mean that nobody put another entry there in between.
struct EntryId {
    uint64_t device = 0;
    uint64_t number = 0;
    uint64_t type = 0;
    bool operator==(const EntryId& other) const {
        return device == other.device && number == other.number && type == other.type;
    }
};
// All zeros when no entry stands under `path`, or when the system cannot tell which.
EntryId IdentifyEntry(const std::string& path);

// The path under which the system opens `path`: Windows drops the dots and spaces at the end of
// its last component (a.txt. opens a.txt); elsewhere the path itself.
std::string PathAsOpened(const std::string& path);

// Tells, before a file written is closed, whether another program changed it while it was open:
// it must be exactly `size` bytes long and still stand under `fullPath`. Returns 0 when it is,
// kErrorChangedMeanwhile when it is not, or the operating system's error number.
long CheckUnchanged(Handle handle, const std::string& fullPath, uint64_t size);

}  // namespace native_file

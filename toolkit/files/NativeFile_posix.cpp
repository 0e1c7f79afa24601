#include "toolkit/files/NativeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace native_file {

namespace {

// Permission bits stand in for Windows' read-only attribute, so that even root is refused a
// file that nobody may write (or read), as on Windows.
bool ModeForbids(const std::string& path, mode_t bits) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & bits) == 0;
}

// Creates a missing file, or (unless only a new file will do) opens an existing one, following a
// link to a file that exists. A dangling link is refused rather than followed, so that no file
// appears at a place the user never saw: only the link is on show at the output path. Writes go
// to the true end of the file, so that a cut by another program shows in the file's size
// instead of being filled with zero bytes.
int OpenForWriting(const std::string& path, Access access) {
    const int flags = O_WRONLY | O_APPEND | O_NONBLOCK | O_CLOEXEC;
    const int created = open(path.c_str(), flags | O_CREAT | O_EXCL, 0666);
    if (created >= 0 || errno != EEXIST || access == Access::createNew)
        return created;
    return open(path.c_str(), flags);
}

// The file systems whose files the kernel makes up as they are read. A file of /sys tells 4096
// bytes and holds 30; /proc/kmsg tells 0 and never ends.
bool IsMadeUpFile(int fd) {
    constexpr long kProcFileSystem = 0x9fa0;
    constexpr long kSysFileSystem = 0x62656572;
    struct statfs fileSystem;
    return fstatfs(fd, &fileSystem) == 0 &&
           (fileSystem.f_type == kProcFileSystem || fileSystem.f_type == kSysFileSystem);
}

// A regular file is read and written in blocking mode: only the open must not wait.
int WaitForEachTransfer(int fd) {
    const int flags = fcntl(fd, F_GETFL);
    return flags >= 0 && fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : errno;
}

uint64_t Nanoseconds(const timespec& time) {
    return static_cast<uint64_t>(time.tv_sec) * 1000000000u + static_cast<uint64_t>(time.tv_nsec);
}

}  // namespace

size_t PathUnits(const std::string& path) {
    return path.size();
}

// Nothing but the current folder is resolved, as on Windows. False when the current folder cannot
// be told (it is longer than the buffer), so that no path goes on unchecked.
bool FullPath(const std::string& path, std::string& fullPath) {
    if (!path.empty() && path[0] == '/') {
        fullPath = path;
        return true;
    }
    std::string folder(4096, '\0');
    if (getcwd(&folder[0], folder.size()) == nullptr)
        return false;
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    fullPath = folder == "/" ? "/" + path : folder + "/" + path;
    return true;
}

// Pipes and devices are opened without waiting for their other end and then refused: a pipe
// would block, and a device such as /dev/zero would never end. So are the files of /proc and
// /sys, whose size tells nothing: the join of one would be cut short or never end.
long Open(const std::string& path, Access access, Handle& handle, uint64_t& size) {
    const bool forWriting = access != Access::read;
    if (ModeForbids(path, forWriting ? 0222 : 0444))
        return EACCES;
    const int fd = forWriting ? OpenForWriting(path, access)
                              : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A pipe without a reader, or a device without its driver, refuses a non-blocking open.
    if (fd < 0)
        return errno == ENXIO ? kErrorNotRegularFile : errno;
    struct stat status;
    long refusal = 0;
    if (fstat(fd, &status) != 0)
        refusal = errno;
    else if (S_ISDIR(status.st_mode))
        refusal = kErrorIsFolder;
    else if (!S_ISREG(status.st_mode))
        refusal = kErrorNotRegularFile;
    else if (IsMadeUpFile(fd))
        refusal = kErrorNotStoredFile;
    else if (const long error = WaitForEachTransfer(fd))
        refusal = error;
    // No sharing: another holder of the lock makes the open fail, as a held file does on Windows.
    else if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        refusal = errno;
    // Emptied only once it is ours, so a refused open leaves an existing file as it was. An empty
    // file is left alone: truncating makes ext4 write the whole output out again at close.
    else if (forWriting && status.st_size != 0 && ftruncate(fd, 0) != 0)
        refusal = errno;
    if (refusal != 0) {
        close(fd);
        return refusal;
    }
    handle = fd;
    size = forWriting ? 0 : static_cast<uint64_t>(status.st_size);
    return 0;
}

long ReadAt(Handle handle, char* buffer, size_t capacity, uint64_t offset, size_t& bytesRead) {
    bytesRead = 0;
    while (bytesRead < capacity) {
        const ssize_t n = pread(handle, buffer + bytesRead, capacity - bytesRead,
                                static_cast<off_t>(offset + bytesRead));
        if (n == 0)
            break;
        if (n > 0)
            bytesRead += static_cast<size_t>(n);
        else if (errno != EINTR)
            return errno;
    }
    return 0;
}

// The files opened here append already.
long WriteAll(Handle handle, const char* data, size_t size, size_t& bytesWritten, WriteAt) {
    bytesWritten = 0;
    while (bytesWritten < size) {
        const ssize_t n = write(handle, data + bytesWritten, size - bytesWritten);
        if (n > 0) {
            bytesWritten += static_cast<size_t>(n);
        } else if (n == 0) {
            return ENOSPC;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd room = {handle, POLLOUT, 0};
            if (poll(&room, 1, -1) < 0 && errno != EINTR)
                return errno;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

long Close(Handle handle) {
    return close(handle) == 0 ? 0 : errno;
}

long Remove(const std::string& path) {
    return unlink(path.c_str()) == 0 ? 0 : errno;
}

// Advisory locks keep only cooperating programs away, so the file is looked at once more: a cut,
// a removal or a replacement by another program must not pass for a finished join.
long CheckUnchanged(Handle handle, const std::string& fullPath, uint64_t size) {
    struct stat status;
    if (fstat(handle, &status) != 0)
        return errno;
    struct stat underPath;
    // While this handle keeps the file, no other file can take its number: a path that shows no
    // file, or another one, tells a removal as well as a replacement.
    const bool same = static_cast<uint64_t>(status.st_size) == size &&
                      stat(fullPath.c_str(), &underPath) == 0 &&
                      underPath.st_dev == status.st_dev && underPath.st_ino == status.st_ino;
    return same ? 0 : kErrorChangedMeanwhile;
}

long ReadStamp(Handle handle, ChangeStamp& stamp) {
    struct stat status;
    if (fstat(handle, &status) != 0)
        return errno;
    stamp.size = static_cast<uint64_t>(status.st_size);
    stamp.modified = Nanoseconds(status.st_mtim);
    stamp.changed = Nanoseconds(status.st_ctim);
    return 0;
}

EntryId IdentifyEntry(const std::string& path) {
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return EntryId{};
    return EntryId{status.st_dev, status.st_ino, status.st_mode & S_IFMT};
}

std::string PathAsOpened(const std::string& path) {
    return path;
}

}  // namespace native_file

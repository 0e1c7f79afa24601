#include "toolkit/NativeFile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "toolkit/StdioFile.h"

namespace native_file {

namespace {

// The full form of a path as Windows would show it: relative paths are taken from the
// current folder; nothing else is resolved.
std::string FullPathOf(const std::string& path) {
    if (!path.empty() && path[0] == '/')
        return path;
    std::string folder(4096, '\0');
    if (getcwd(&folder[0], folder.size()) == nullptr)
        return path;
    folder.resize(std::char_traits<char>::length(folder.c_str()));
    return folder == "/" ? "/" + path : folder + "/" + path;
}

// Permission bits stand in for Windows' read-only attribute, so that even root is refused a
// file that nobody may write (or read), as on Windows.
bool ModeForbids(const std::string& path, mode_t bits) {
    struct stat status;
    return stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           (status.st_mode & bits) == 0;
}

// Creates a missing file, or opens an existing one, following a link to a file that exists. A
// dangling link is refused rather than followed, so that no file appears at a place the user
// never saw: only the link is on show at the output path.
int OpenForWriting(const std::string& path) {
    const int created = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (created >= 0 || errno != EEXIST)
        return created;
    return open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

}  // namespace

bool Open(const std::string& path, Access access, Handle& handle, std::string& fullPath) {
    fullPath = FullPathOf(path);
    if (fullPath.size() > CStdioFile::kMaxPathBytes)
        return false;
    const bool forWriting = access == Access::createOrTruncate;
    if (ModeForbids(path, forWriting ? 0222 : 0444))
        return false;
    const int fd = forWriting ? OpenForWriting(path) : open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status;
    // No sharing: another holder of the lock makes the open fail, as a held file does on Windows.
    // Devices such as /dev/null are shared by every program and are not locked.
    const bool usable = fstat(fd, &status) == 0 && !S_ISDIR(status.st_mode) &&
                        (!S_ISREG(status.st_mode) || flock(fd, LOCK_EX | LOCK_NB) == 0);
    // Emptied only once it is ours, so a refused open leaves an existing file as it was. An empty
    // file is left alone: truncating makes ext4 write the whole output out again at close.
    if (!usable ||
        (forWriting && S_ISREG(status.st_mode) && status.st_size != 0 && ftruncate(fd, 0) != 0)) {
        close(fd);
        return false;
    }
    handle = fd;
    return true;
}

long Read(Handle handle, char* buffer, size_t capacity, size_t& bytesRead) {
    for (;;) {
        const ssize_t n = read(handle, buffer, capacity);
        if (n >= 0) {
            bytesRead = static_cast<size_t>(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

long WriteAll(Handle handle, const char* data, size_t size, size_t& bytesWritten) {
    bytesWritten = 0;
    while (bytesWritten < size) {
        const ssize_t n = write(handle, data + bytesWritten, size - bytesWritten);
        if (n > 0) {
            bytesWritten += static_cast<size_t>(n);
        } else if (n == 0) {
            return ENOSPC;
        } else if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

long Close(Handle handle) {
    return close(handle) == 0 ? 0 : errno;
}

}  // namespace native_file

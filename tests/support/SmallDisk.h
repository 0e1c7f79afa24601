#pragma once

#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

// A small file system of its own at `path`, so that a join really fills a disk. Mounting needs
// root. The disk is mounted in a mount namespace that this process enters first, so that no
// other process sees it, and it goes with the process however the process ends.
class SmallDisk {
  public:
    SmallDisk(const std::string& path, size_t bytes) : m_path(path) {
        MakeFolder(path);
        const std::string options = "size=" + std::to_string(bytes);
        m_mounted = unshare(CLONE_NEWNS) == 0 &&
                    mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                    mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
        m_error = errno;
    }
    ~SmallDisk() {
        if (m_mounted)
            umount2(m_path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_mounted; }
    const char* Refusal() const { return std::strerror(m_error); }

    // Takes up all the room that is left, so that the next byte written anywhere on the disk
    // finds it full.
    void FillUp() const {
        const int fd = open((m_path + "/filler").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        const std::vector<char> block(4096, 'f');
        while (fd >= 0 && write(fd, block.data(), block.size()) > 0) {
        }
        while (fd >= 0 && write(fd, block.data(), 1) > 0) {
        }
        if (fd >= 0)
            close(fd);
    }

  private:
    std::string m_path;
    bool m_mounted = false;
    int m_error = 0;
};

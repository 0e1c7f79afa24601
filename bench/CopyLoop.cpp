// The yardstick of the file layer: a plain copy through one 512 KiB buffer, read then write on
// one thread, as any program that changes the bytes must at least do.
// usage: strandel-copy-loop INPUT OUTPUT
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr size_t kBufferBytes = 512 * 1024;

bool WriteAll(int file, const char* data, size_t size) {
    while (size != 0) {
        const ssize_t n = write(file, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: strandel-copy-loop INPUT OUTPUT\n");
        return 2;
    }
    const int input = open(argv[1], O_RDONLY | O_CLOEXEC);
    const int output = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (input < 0 || output < 0) {
        std::perror("strandel-copy-loop");
        return 1;
    }
    const std::unique_ptr<char[]> buffer(new char[kBufferBytes]);
    for (;;) {
        const ssize_t n = read(input, buffer.get(), kBufferBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !WriteAll(output, buffer.get(), static_cast<size_t>(n)))) {
            std::perror("strandel-copy-loop");
            return 1;
        }
        if (n == 0)
            break;
    }
    if (close(output) != 0) {
        std::perror("strandel-copy-loop");
        return 1;
    }
    return 0;
}

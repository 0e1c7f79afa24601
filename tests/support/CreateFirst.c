/* Another program that creates a file just before this one does. Loaded with LD_PRELOAD, it
 * makes the file named by STRANDEL_CREATE_FIRST, holding a line of its own, right before the
 * program's first open that may create a file under that name, and then lets that open go on. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static const char kLine[] = "another program's file\n";

int open(const char* path, int flags, ...) {
    static int (*realOpen)(const char*, int, ...);
    static int done;
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = va_arg(arguments, mode_t);
        va_end(arguments);
    }
    if (realOpen == NULL)
        realOpen = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
    const char* first = getenv("STRANDEL_CREATE_FIRST");
    if (!done && first != NULL && (flags & O_CREAT) && strcmp(path, first) == 0) {
        done = 1;
        const int fd = realOpen(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            if (write(fd, kLine, sizeof kLine - 1) < 0)
                abort();
            close(fd);
        }
    }
    return realOpen(path, flags, mode);
}

#include "cli/SystemError.h"

#include <errno.h>
#include <locale.h>
#include <string.h>

Cause CauseOfSystemError(long error) {
    switch (error) {
        case ENOENT:
            return Cause::noSuchFile;
        case EEXIST:
            return Cause::alreadyExists;
        case EACCES:
        case EPERM:
            return Cause::permissionDenied;
        case EISDIR:
            return Cause::isFolder;
        // The lock that stands in for Windows' open without sharing is held by another program.
        case EWOULDBLOCK:
            return Cause::inUse;
        case ENAMETOOLONG:
            return Cause::nameTooLong;
        case ENOSPC:
        case EDQUOT:
            return Cause::noSpace;
        case EPIPE:
            return Cause::brokenPipe;
        default:
            return Cause::other;
    }
}

// The C library's texts, translated where the locale's messages are installed.
std::string SystemErrorText(long error, Language language) {
    const locale_t locale = newlocale(LC_ALL_MASK, language == Language::japanese ? "" : "C", 0);
    if (locale == static_cast<locale_t>(0))
        return strerror(static_cast<int>(error));
    std::string text = strerror_l(static_cast<int>(error), locale);
    freelocale(locale);
    return text;
}

#include "cli/SystemError.h"

#include <windows.h>

#include <cwchar>

#include "toolkit/text/WideText.h"

Cause CauseOfSystemError(long error) {
    switch (error) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND:
            return Cause::noSuchFile;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS:
            return Cause::alreadyExists;
        case ERROR_ACCESS_DENIED:
            return Cause::permissionDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return Cause::inUse;
        case ERROR_FILENAME_EXCED_RANGE:
            return Cause::nameTooLong;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return Cause::noSpace;
        case ERROR_BROKEN_PIPE:
        case ERROR_NO_DATA:
            return Cause::brokenPipe;
        default:
            return Cause::other;
    }
}

// The system's message table, in the user's language or else in English; UTF-8, as the text
// for the terminal is on Windows.
std::string SystemErrorText(long error, Language language) {
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD english = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
    wchar_t wide[512];
    DWORD length = FormatMessageW(flags, nullptr, static_cast<DWORD>(error),
                                  language == Language::english ? english : 0, wide, 512, nullptr);
    if (length == 0 && language != Language::english)
        length =
            FormatMessageW(flags, nullptr, static_cast<DWORD>(error), english, wide, 512, nullptr);
    // The table's texts end in a full stop and a line end; the message ends without either, as
    // its other causes do.
    while (length > 0 && wcschr(L"\r\n .\x3002", wide[length - 1]) != nullptr)
        --length;
    return Utf8FromWide(std::wstring(wide, length));
}

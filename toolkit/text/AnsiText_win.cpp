#include "toolkit/text/AnsiText.h"

#include <windows.h>

// The system's own narrow conversion puts near characters in place of missing ones (é becomes
// e), which would name another file; so none are allowed, and the result must convert back to
// the very same text.
bool AnsiFromWide(const std::wstring& wide, std::string& ansi) {
    // UTF-8 takes neither the flag nor the default character; converting back checks it alike.
    const bool utf8 = ::GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    const int wideLength = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    ansi.assign(length, '\0');
    if (length > 0)
        ::WideCharToMultiByte(CP_ACP, flags, wide.data(), wideLength, &ansi[0], length, nullptr,
                              utf8 ? nullptr : &usedDefault);
    if (usedDefault)
        return false;
    const int backLength = ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, nullptr, 0);
    std::wstring back(backLength, L'\0');
    if (backLength > 0)
        ::MultiByteToWideChar(CP_ACP, 0, ansi.data(), length, &back[0], backLength);
    return back == wide;
}

/*
 * Converts text between UTF-16 and byte code pages. WideFromBytes and BytesFromWide each call the
 * system twice, first to measure and then to fill; the other conversions only choose the code page
 * and go through them. HoldsOnlyWholeCharacters stands apart: the conversions report no loss, so
 * it is the way to learn beforehand whether a name survives UTF-8.
 */
#include "toolkit/text/WideText.h"

#include <windows.h>

namespace {

// The code page that the program's own texts are written in.
constexpr UINT kProgramCodePage = 932;

bool IsHighSurrogate(wchar_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}

bool IsLowSurrogate(wchar_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

}  // namespace

std::wstring WideFromBytes(const std::string& bytes, unsigned codePage) {
    const int size = static_cast<int>(bytes.size());
    // The explicit size lets zeros inside the text through and leaves no ending zero in the count.
    // Empty input and a failed call both give 0, hence an empty string.
    const int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
    std::wstring wide(length, L'\0');
    if (length > 0)
        ::MultiByteToWideChar(codePage, 0, bytes.data(), size, &wide[0], length);
    return wide;
}

// UTF-8 takes neither the flag nor a default character: it lacks only lone surrogates.
std::string BytesFromWide(const std::wstring& wide, unsigned codePage) {
    const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string bytes(length, '\0');
    if (length > 0)
        ::WideCharToMultiByte(codePage, flags, wide.data(), size, &bytes[0], length, nullptr,
                              nullptr);
    return bytes;
}

std::wstring WideFromUtf8(const std::string& text) {
    return WideFromBytes(text, CP_UTF8);
}

std::string Utf8FromWide(const std::wstring& text) {
    return BytesFromWide(text, CP_UTF8);
}

bool HoldsOnlyWholeCharacters(const std::wstring& wide) {
    for (size_t i = 0; i < wide.size(); ++i) {
        // Steps over the low half of a pair so that it is not judged alone: D83D DE00 passes,
        // while DE00 first or D83D last returns false.
        if (IsHighSurrogate(wide[i]) && i + 1 < wide.size() && IsLowSurrogate(wide[i + 1]))
            ++i;
        else if (IsHighSurrogate(wide[i]) || IsLowSurrogate(wide[i]))
            return false;
    }
    return true;
}

std::wstring WideFromProgramText(const char* text) {
    return WideFromBytes(text, kProgramCodePage);
}

#include "toolkit/text/WideText.h"

#include <windows.h>

#include <cstring>

namespace {

// The code page that the program's own texts are written in.
constexpr UINT kProgramCodePage = 932;

std::wstring WideFromCodePage(UINT codePage, const char* text, size_t size) {
    const int bytes = static_cast<int>(size);
    const int length = ::MultiByteToWideChar(codePage, 0, text, bytes, nullptr, 0);
    std::wstring wide(length, L'\0');
    if (length > 0)
        ::MultiByteToWideChar(codePage, 0, text, bytes, &wide[0], length);
    return wide;
}

}  // namespace

std::wstring WideFromProgramText(const char* text) {
    return WideFromCodePage(kProgramCodePage, text, std::strlen(text));
}

std::wstring WideFromAnsi(const std::string& text) {
    return WideFromCodePage(CP_ACP, text.data(), text.size());
}

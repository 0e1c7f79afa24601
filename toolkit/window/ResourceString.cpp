#include "toolkit/window/ResourceString.h"

#include "toolkit/text/WideText.h"

std::wstring LoadResourceStringW(HINSTANCE module, UINT id) {
    const wchar_t* text = nullptr;
    // A size of 0 gives a pointer to the resource's own UTF-16 text, which is not zero-ended.
    const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return {};
    return std::wstring(text, length);
}

std::string LoadResourceString(HINSTANCE module, UINT id) {
    return Utf8FromWide(LoadResourceStringW(module, id));
}

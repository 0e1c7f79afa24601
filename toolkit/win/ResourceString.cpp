#include "toolkit/win/ResourceString.h"

std::string LoadResourceString(HINSTANCE module, UINT id) {
    const wchar_t* text = nullptr;
    // A size of 0 gives a pointer to the resource's own UTF-16 text, which is not zero-ended.
    const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return {};
    const int bytes =
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string narrow(bytes, '\0');
    ::WideCharToMultiByte(CP_THREAD_ACP, 0, text, length, &narrow[0], bytes, nullptr, nullptr);
    return narrow;
}

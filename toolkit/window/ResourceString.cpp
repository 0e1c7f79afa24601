#include "toolkit/window/ResourceString.h"

std::wstring LoadResourceStringW(HINSTANCE module, UINT id) {
    const wchar_t* text = nullptr;
    // A size of 0 gives a pointer to the resource's own UTF-16 text, which is not zero-ended.
    const int length = ::LoadStringW(module, id, reinterpret_cast<LPWSTR>(&text), 0);
    if (length <= 0 || text == nullptr)
        return {};
    return std::wstring(text, length);
}

std::string LoadResourceString(HINSTANCE module, UINT id) {
    const std::wstring text = LoadResourceStringW(module, id);
    const int length = static_cast<int>(text.size());
    const int bytes =
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string narrow(bytes, '\0');
    if (bytes > 0)
        ::WideCharToMultiByte(CP_THREAD_ACP, 0, text.data(), length, &narrow[0], bytes, nullptr,
                              nullptr);
    return narrow;
}

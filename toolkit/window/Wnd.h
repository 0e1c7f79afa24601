#pragma once

#include <windows.h>

// A window of the program seen through its handle; it owns nothing.
class CWnd {
  public:
    CWnd() = default;
    explicit CWnd(HWND window) : m_hWnd(window) {}
    virtual ~CWnd() = default;

    CWnd GetDlgItem(int id) const { return CWnd(::GetDlgItem(m_hWnd, id)); }
    // Copies at most `maxCount` - 1 bytes and a zero; returns the number of bytes copied.
    int GetWindowText(char* buffer, int maxCount) const {
        return ::GetWindowTextA(m_hWnd, buffer, maxCount);
    }
    void SetWindowText(const wchar_t* text) { ::SetWindowTextW(m_hWnd, text); }

    HWND m_hWnd = nullptr;
};

/*
 * Builds each chord or click as one array of INPUT records for a single SendInput call, so that no
 * other input can slip in between its events.
 */
#include "tests/gui/SystemInput.h"

#include <iterator>
#include <vector>

void SendKeys(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (const WORD key : keys) {
        INPUT press{};
        press.type = INPUT_KEYBOARD;
        press.ki.wVk = key;
        inputs.push_back(press);
    }
    // For Ctrl and A the batch reads Ctrl down, A down, A up, Ctrl up.
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT release{};
        release.type = INPUT_KEYBOARD;
        release.ki.wVk = *key;
        release.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(release);
    }
    ::SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void ClickMiddleOf(HWND window) {
    RECT rect;
    ::GetWindowRect(window, &rect);
    ::SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    // These events carry no position, so the click lands where SetCursorPos has just put the
    // cursor.
    INPUT clicks[2]{};
    clicks[0].type = INPUT_MOUSE;
    clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    clicks[1].type = INPUT_MOUSE;
    clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(2, clicks, sizeof(INPUT));
}

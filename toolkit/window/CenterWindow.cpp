/*
 * Picks the monitor and the rectangle to centre in, computes the position from the dialog's
 * current size, then moves it without resizing or activating it.
 */
#include "toolkit/window/CenterWindow.h"

#include <algorithm>

void CenterWindow(HWND dialog) {
    const LONG style = ::GetWindowLongA(dialog, GWL_STYLE);
    if (style & (DS_CENTER | DS_CENTERMOUSE | DS_ABSALIGN))
        return;
    const HWND owner = ::GetWindow(dialog, GW_OWNER);
    const HMONITOR monitor = owner != nullptr
                                 ? ::MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST)
                                 : ::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoA(monitor, &info);
    const RECT area = info.rcWork;
    RECT around = area;
    // A hidden or minimized owner still chooses the monitor, but its rectangle is not used.
    if (owner != nullptr && ::IsWindowVisible(owner) && !::IsIconic(owner))
        ::GetWindowRect(owner, &around);

    RECT own;
    ::GetWindowRect(dialog, &own);
    const LONG width = own.right - own.left;
    const LONG height = own.bottom - own.top;
    // With an owner from 100 to 900 and a dialog 300 wide, x is 350.
    LONG x = (around.left + around.right - width) / 2;
    LONG y = (around.top + around.bottom - height) / 2;
    // The outer max wins when the dialog is larger than the work area, so its left and top edges
    // stay visible.
    x = std::max(area.left, std::min(x, area.right - width));
    y = std::max(area.top, std::min(y, area.bottom - height));
    ::SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

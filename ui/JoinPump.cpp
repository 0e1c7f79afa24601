#include "ui/JoinPump.h"

#include <shellapi.h>

#include "res/resource.h"

namespace {

// Often enough that the window follows the mouse when it is moved, and that the system never
// finds it hung; seldom enough that the join does not notice.
constexpr DWORD kMessagesEveryMs = 50;
// A join that ends sooner shows only its outcome, as it always did.
constexpr DWORD kProgressAfterMs = 500;
constexpr DWORD kProgressEveryMs = 250;
// A round ends after this many messages even while more keep coming, so that the join goes on.
constexpr int kMostMessagesPerRound = 200;

bool IsDue(DWORD now, DWORD dueAt) {
    return static_cast<LONG>(now - dueAt) >= 0;
}

// The system asks the window under the mouse for its cursor, as it does when the mouse moves.
void RefreshCursor(HWND dialog) {
    POINT point;
    if (!::GetCursorPos(&point))
        return;
    const HWND under = ::WindowFromPoint(point);
    if (under != dialog && !::IsChild(dialog, under))
        return;
    const LRESULT hit = ::SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y));
    ::SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                   MAKELPARAM(hit, WM_MOUSEMOVE));
}

}  // namespace

JoinPump::JoinPump(HWND dialog)
    : m_dialog(dialog),
      m_focusBefore(::GetFocus()),
      m_messagesHandledAt(::GetTickCount()),
      m_progressDueAt(m_messagesHandledAt + kProgressAfterMs) {
    EnableInput(false);
    RefreshCursor(m_dialog);
}

// The input that came while the join ran is dropped here, before anything that follows the join
// (a failure's message box, the modal loop) can take it. Other messages, such as a close that
// came meanwhile, stay for the loop.
JoinPump::~JoinPump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
           ::PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
           ::PeekMessageW(&message, nullptr, WM_DROPFILES, WM_DROPFILES, PM_REMOVE)) {
        if (message.message == WM_DROPFILES)
            ::DragFinish(reinterpret_cast<HDROP>(message.wParam));
    }
    m_taskbar.reset();
    EnableInput(true);
    if (m_focusBefore != nullptr && ::GetActiveWindow() == m_dialog)
        ::SetFocus(m_focusBefore);
    RefreshCursor(m_dialog);
}

bool JoinPump::ProgressDue() {
    const DWORD now = ::GetTickCount();
    if (!IsDue(now, m_progressDueAt))
        return false;
    m_progressDueAt = now + kProgressEveryMs;
    return true;
}

void JoinPump::ShowOnTaskbar(uint64_t bytesRead, uint64_t totalBytes) {
    if (!m_taskbar)
        m_taskbar.emplace(m_dialog);
    m_taskbar->Show(bytesRead, totalBytes);
}

void JoinPump::HandleMessagesWhenDue() {
    const DWORD now = ::GetTickCount();
    if (!IsDue(now, m_messagesHandledAt + kMessagesEveryMs))
        return;
    m_messagesHandledAt = now;
    MSG message;
    for (int i = 0; i < kMostMessagesPerRound; ++i) {
        if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            return;
        // The modal loop that called the join ends on it as it would have.
        if (message.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (IsStopKey(message))
            AskToStop();
        else
            ::DispatchMessageW(&message);
    }
}

HCURSOR JoinPump::WorkingCursor() {
    return ::LoadCursorA(nullptr, IDC_APPSTARTING);
}

// Without a focused control the keys come to the active window as system keys. Everything else
// goes where it would: keys are not made into characters or dialog commands here, the controls
// that take input are unavailable, and the window takes no command and no drop while its command
// runs.
bool JoinPump::IsStopKey(const MSG& message) {
    const bool altHeld = (message.lParam & (1 << 29)) != 0;
    return (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) &&
           message.wParam == VK_ESCAPE && !altHeld;
}

void JoinPump::EnableInput(bool enable) {
    ::EnableWindow(::GetDlgItem(m_dialog, IDOK), enable);
    ::EnableWindow(::GetDlgItem(m_dialog, IDC_COUNT_EDIT), enable);
    const HMENU systemMenu = ::GetSystemMenu(m_dialog, FALSE);
    if (systemMenu != nullptr)
        ::EnableMenuItem(systemMenu, ID_SYS_ABOUT,
                         MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
}

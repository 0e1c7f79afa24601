/*
 * Drives dialogs from the thread that owns them: it feeds keys, characters and file drops to a
 * window, runs test code while a modal loop has control, and answers and records message boxes.
 * Timer and hook callbacks get no object pointer, so file-level variables lead them to the pending
 * script, the step list and the box answerer, one of each at a time. A script set before a modal
 * call runs when that call's loop dispatches the timer.
 */
#include "tests/gui/DialogDriver.h"

#include <shlobj.h>

#include <cstring>

#include <gtest/gtest.h>

#include "toolkit/text/WideText.h"
#include "toolkit/window/Dialog.h"

namespace {

std::function<void()> s_pendingScript;
BoxAnswerer* s_answerer = nullptr;
ScriptWhen* s_scriptWhen = nullptr;

void CALLBACK RunPendingScript(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    std::function<void()> script;
    // The swap empties the slot before the script runs, so the script may itself schedule the next
    // one.
    script.swap(s_pendingScript);
    if (script)
        script();
}

// What a dialog's modal loop does with each message it takes from the queue. The loop's call of
// the message filter hooks is left out: the program installs none.
void Deliver(HWND dialog, MSG message) {
    // A message that IsDialogMessage has handled, such as Tab or Enter, is already dispatched and
    // must not be dispatched again.
    if (!::IsDialogMessageA(dialog, &message)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
}

// The drop record the shell makes: the header, then each wide name with its zero, then one more
// zero.
HGLOBAL DropRecord(const std::vector<std::wstring>& paths) {
    // For the one path C:\a.txt that is 20 bytes of header, 2 for the closing zero and 9 * 2 for
    // the name with its own zero: 40.
    size_t size = sizeof(DROPFILES) + sizeof(wchar_t);
    for (const std::wstring& path : paths)
        size += (path.size() + 1) * sizeof(wchar_t);
    // The loop below never writes the closing zero of the list; the zeroed memory supplies it.
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* header = static_cast<DROPFILES*>(::GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& path : paths) {
        std::memcpy(names, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        names += path.size() + 1;
    }
    ::GlobalUnlock(memory);
    // Not freed here: by the rule of WM_DROPFILES, the receiving window does that with DragFinish.
    return memory;
}

std::vector<std::wstring> Wide(const std::vector<std::string>& paths) {
    std::vector<std::wstring> wide;
    for (const std::string& path : paths)
        wide.push_back(WideFromUtf8(path));
    return wide;
}

// The first static control of the box that is no icon and holds text.
HWND BoxTextControl(HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        char className[16];
        ::GetClassNameA(child, className, sizeof className);
        const LONG style = ::GetWindowLongA(child, GWL_STYLE);
        if (_stricmp(className, "Static") == 0 && (style & SS_TYPEMASK) != SS_ICON &&
            ::GetWindowTextLengthW(child) > 0)
            return child;
    }
    return nullptr;
}

HICON BoxIcon(HWND box) {
    for (HWND child = ::GetWindow(box, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if ((::GetWindowLongA(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
            return reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0));
    }
    return nullptr;
}

}  // namespace

// Timer messages stay queued: they carry the scripts that run later.
void ProcessPostedMessages(HWND dialog) {
    MSG message;
    // The bound ends the loop even if handling a message keeps posting another.
    for (int i = 0; i < 1000; ++i) {
        // Two ranges step around WM_TIMER. The upper one is asked only when the lower is empty, so
        // messages may not come in the order of posting.
        if (!::PeekMessageA(&message, nullptr, 0, WM_TIMER - 1, PM_REMOVE) &&
            !::PeekMessageA(&message, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE))
            return;
        Deliver(dialog, message);
    }
}

// Holds one script: a second call before the first has run replaces it.
void RunFromMessageLoop(std::function<void()> script) {
    s_pendingScript = std::move(script);
    ::SetTimer(nullptr, 0, 1, RunPendingScript);
}

ScriptWhen::ScriptWhen(std::vector<ScriptStep> steps) : m_steps(std::move(steps)) {
    s_scriptWhen = this;
    m_timer = ::SetTimer(nullptr, 0, 10, s_Check);
}

ScriptWhen::~ScriptWhen() {
    if (m_timer != 0)
        ::KillTimer(nullptr, m_timer);
    s_scriptWhen = nullptr;
}

void CALLBACK ScriptWhen::s_Check(HWND, UINT, UINT_PTR, DWORD) {
    ScriptWhen* self = s_scriptWhen;
    if (self == nullptr || self->m_stepsRun == self->m_steps.size())
        return;
    const ScriptStep& step = self->m_steps[self->m_stepsRun];
    if (!step.when())
        return;
    // Counted before the step acts: the act may open a modal loop, whose timer ticks come back
    // here and would run the same step again.
    ++self->m_stepsRun;
    if (self->m_stepsRun == self->m_steps.size()) {
        ::KillTimer(nullptr, self->m_timer);
        self->m_timer = 0;
    }
    step.act();
}

// Ends a forgotten dialog with a failure, since its modal loop would otherwise keep the test
// waiting.
void EndIfStillOpen(HWND dialog) {
    if (::IsWindow(dialog) && ::IsWindowVisible(dialog)) {
        ADD_FAILURE() << "the script left its dialog open";
        ::EndDialog(dialog, -2);
    }
}

void PressKey(HWND dialog, UINT key) {
    const HWND focus = ::GetFocus();
    Deliver(dialog, MSG{focus, WM_KEYDOWN, key, 1, 0, {}});
    ProcessPostedMessages(dialog);
    // The focus is asked for again because the key press may have moved it. The two top bits mark
    // a key that was down and is now released.
    Deliver(dialog, MSG{::GetFocus(), WM_KEYUP, key, static_cast<LPARAM>(0xC0000001), 0, {}});
    ProcessPostedMessages(dialog);
}

void TypeText(HWND dialog, const std::string& text) {
    // Unsigned, so that a byte from 0x80 up is not sign-extended in the message's WPARAM.
    for (unsigned char byte : text)
        Deliver(dialog, MSG{::GetFocus(), WM_CHAR, byte, 1, 0, {}});
}

void DropFiles(HWND window, const std::vector<std::string>& paths) {
    ::SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropRecord(Wide(paths))), 0);
}

void DropFiles(HWND window, const std::vector<std::wstring>& paths) {
    ::SendMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropRecord(paths)), 0);
}

// Returns before the drop is handled, unlike DropFiles; a message loop or ProcessPostedMessages
// delivers it later.
void PostDropFiles(HWND window, const std::vector<std::string>& paths) {
    ::PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(DropRecord(Wide(paths))), 0);
}

std::string WindowText(HWND window) {
    std::string text(::GetWindowTextLengthA(window) + 1, '\0');
    // The buffer has room for the zero, which the returned count leaves out; the resize cuts it
    // off.
    text.resize(::GetWindowTextA(window, &text[0], static_cast<int>(text.size())));
    return text;
}

std::string ControlText(HWND dialog, int id) {
    return WindowText(::GetDlgItem(dialog, id));
}

std::wstring ShownText(HWND window) {
    std::wstring text(::GetWindowTextLengthW(window) + 1, L'\0');
    text.resize(::GetWindowTextW(window, &text[0], static_cast<int>(text.size())));
    return text;
}

BoxAnswerer::BoxAnswerer() {
    s_answerer = this;
    m_hook = ::SetWindowsHookExA(WH_CBT, s_Hook, nullptr, ::GetCurrentThreadId());
}

// The hook goes first, so that no call of it comes after the pointer is cleared.
BoxAnswerer::~BoxAnswerer() {
    ::UnhookWindowsHookEx(m_hook);
    s_answerer = nullptr;
}

// A box is answered when it first becomes active, and recorded as it closes: a system-modal box
// becomes active before its texts and icon are in place.
LRESULT CALLBACK BoxAnswerer::s_Hook(int code, WPARAM wParam, LPARAM lParam) {
    const HWND window = reinterpret_cast<HWND>(wParam);
    char className[16] = "";
    if ((code == HCBT_ACTIVATE || code == HCBT_DESTROYWND) && s_answerer != nullptr)
        ::GetClassNameA(window, className, sizeof className);
    // For other hook codes the class name stays empty, so they are passed on here, as is a dialog
    // that CDialog knows.
    if (std::strcmp(className, "#32770") != 0 || CDialog::FromHandle(window) != nullptr)
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    // The insert succeeds once per box, so activating it again uses up no further answer.
    if (code == HCBT_ACTIVATE && s_answerer->m_answered.insert(window).second) {
        int answer = IDOK;
        if (!s_answerer->answers.empty()) {
            answer = s_answerer->answers.front();
            s_answerer->answers.pop_front();
        }
        ::PostMessageA(window, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(window, answer)));
    } else if (code == HCBT_DESTROYWND && s_answerer->m_answered.erase(window) != 0) {
        const HWND text = BoxTextControl(window);
        // The hook is called before the window is destroyed, so its texts, icon and owner can
        // still be read.
        s_answerer->seen.push_back({WindowText(window), text ? WindowText(text) : "",
                                    ShownText(window), text ? ShownText(text) : L"",
                                    BoxIcon(window), ::GetWindow(window, GW_OWNER),
                                    (::GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0});
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// The mask drops the button bits: MB_YESNO | MB_ICONQUESTION is 0x24 and leaves 0x20. A style
// without one of these three icons gives null.
HICON SystemIconFor(UINT iconStyle) {
    switch (iconStyle & MB_ICONMASK) {
        case MB_ICONSTOP:
            return ::LoadIconA(nullptr, IDI_HAND);
        case MB_ICONQUESTION:
            return ::LoadIconA(nullptr, IDI_QUESTION);
        case MB_ICONEXCLAMATION:
            return ::LoadIconA(nullptr, IDI_EXCLAMATION);
    }
    return nullptr;
}

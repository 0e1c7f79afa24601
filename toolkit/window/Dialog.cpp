#include "toolkit/window/Dialog.h"

#include "toolkit/window/CenterWindow.h"
#include "toolkit/window/FailureReport.h"
#include "toolkit/window/WinApp.h"

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDHelp(templateId), m_templateId(templateId), m_parent(parent) {}

INT_PTR CDialog::DoModal() {
    const HINSTANCE module = AfxGetResourceHandle();
    if (::FindResourceA(module, MAKEINTRESOURCEA(m_templateId), RT_DIALOG) == nullptr)
        return -1;
    // A dialog without a parent of its own belongs to the main window, which it keeps disabled.
    const HWND owner = m_parent != nullptr ? m_parent->m_hWnd : AfxGetMainHwnd();
    // Made with the wide call, the dialog and its controls take the template's UTF-16 texts as
    // they are; the narrow one would pass them through the ANSI code page, which may lack them.
    const INT_PTR result = ::DialogBoxParamW(module, MAKEINTRESOURCEW(m_templateId), owner,
                                             s_DialogProc, reinterpret_cast<LPARAM>(this));
    m_hWnd = nullptr;
    CWinApp* app = AfxGetApp();
    if (app != nullptr && app->m_pMainWnd == this)
        app->m_pMainWnd = nullptr;
    return result;
}

void CDialog::EndDialog(int result) {
    ::EndDialog(m_hWnd, result);
}

CDialog* CDialog::FromHandle(HWND window) {
    if (window == nullptr ||
        ::GetWindowLongPtrW(window, DWLP_DLGPROC) != reinterpret_cast<LONG_PTR>(s_DialogProc))
        return nullptr;
    return reinterpret_cast<CDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
}

BOOL CDialog::OnInitDialog() {
    DoDataExchange();
    return TRUE;
}

void CDialog::OnOK() {
    DoDataExchange();
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::OnPaint() {
    Default();
}

void CDialog::OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
        case WM_INITDIALOG:
            result = HandleInitDialog();
            return;
        case WM_COMMAND:
            OnCommand(wParam, lParam);
            return;
        case WM_HELP:
            OnHelpKey();
            return;
    }
    Default();
}

INT_PTR CALLBACK CDialog::s_DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        reinterpret_cast<CDialog*>(lParam)->m_hWnd = window;
        ::SetWindowLongPtrW(window, DWLP_USER, lParam);
    }
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
    return dialog != nullptr ? dialog->Dispatch(message, wParam, lParam) : FALSE;
}

// The one place where a handler's exception stops: it must never unwind into the system.
INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    // A handler may run a nested message loop that dispatches to this dialog again.
    const bool outerPassOn = m_passOn;
    m_passOn = false;
    LRESULT result = 0;
    try {
        OnMessage(message, wParam, lParam, result);
    } catch (...) {
        ReportEscapedFailure(message == WM_COMMAND && lParam == 0);
        m_passOn = false;
    }
    const bool passOn = m_passOn;
    m_passOn = outerPassOn;
    if (passOn)
        return FALSE;
    // These two give their result as the procedure's own; the others through DWLP_MSGRESULT.
    if (message == WM_INITDIALOG || message == WM_QUERYDRAGICON)
        return result;
    ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
    return TRUE;
}

BOOL CDialog::HandleInitDialog() {
    const BOOL result = OnInitDialog();
    CenterWindow(m_hWnd);
    return result;
}

// Commands that the dialog does not know go on to the application.
void CDialog::OnCommand(WPARAM wParam, LPARAM) {
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
            case IDOK:
                OnOK();
                return;
            case IDCANCEL:
                OnCancel();
                return;
        }
        CWinApp* app = AfxGetApp();
        if (app != nullptr && app->OnCmdMsg(LOWORD(wParam)))
            return;
    }
    Default();
}

// One press of F1 reaches the dialog as one WM_HELP, whichever control has the focus: the system
// posts WM_KEYF1 to that control when it takes the key from the queue, and the control's default
// handling passes the WM_HELP that it makes on to its dialog. F1 alone asks for help; with Shift,
// Ctrl or Alt held it does nothing.
void CDialog::OnHelpKey() {
    if (::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0 || ::GetKeyState(VK_MENU) < 0)
        return;
    ::SendMessageW(m_hWnd, WM_COMMAND, ID_HELP, 0);
}

void DDX_Control(CDialog& dialog, int id, CWnd& control) {
    if (control.m_hWnd == nullptr)
        control.m_hWnd = ::GetDlgItem(dialog.m_hWnd, id);
}

#include "toolkit/window/WinApp.h"

#include "toolkit/text/WideText.h"
#include "toolkit/window/Dialog.h"
#include "toolkit/window/FailureReport.h"
#include "toolkit/window/ModulePath.h"
#include "toolkit/window/ResourceString.h"

namespace {

// The string that names the application when the string table has it.
constexpr UINT AFX_IDS_APP_TITLE = 0xE000;
constexpr DWORD kHelpContextBase = 0x20000;

CWinApp* s_app = nullptr;

}  // namespace

CWinApp::CWinApp(const char* appName)
    : m_givenAppName(appName ? appName : ""), m_previousApp(s_app) {
    s_app = this;
}

CWinApp::~CWinApp() {
    if (s_app == this)
        s_app = m_previousApp;
}

BOOL CWinApp::InitInstance() {
    return TRUE;
}

int CWinApp::ExitInstance() {
    return 0;
}

bool CWinApp::OnCmdMsg(UINT) {
    return false;
}

bool CWinApp::InitNames(HINSTANCE instance) {
    m_hInstance = instance;
    const std::string modulePath = ModuleFileName(instance);
    if (modulePath.empty())
        return false;
    const ModuleNames names = NamesFromModulePath(modulePath);
    m_pszExeName = names.exeName;
    m_pszHelpFilePath = names.helpFilePath;
    m_pszProfileName = names.profileName;
    m_pszAppName = m_givenAppName;
    if (m_pszAppName.empty())
        m_pszAppName = LoadResourceString(instance, AFX_IDS_APP_TITLE);
    if (m_pszAppName.empty())
        m_pszAppName = m_pszExeName;
    return true;
}

void CWinApp::SetRegistryKey(const char* key) {
    m_pszRegistryKey = key;
    m_pszProfileName = m_pszAppName;
}

// The help context is the active dialog's, so F1 in the About box asks for the About topic.
void CWinApp::OnHelp() {
    const CDialog* dialog = CDialog::FromHandle(::GetActiveWindow());
    if (dialog == nullptr)
        dialog = CDialog::FromHandle(AfxGetMainHwnd());
    const DWORD context = kHelpContextBase + (dialog ? dialog->m_nIDHelp : 0);
    if (!WinHelp(context))
        AfxMessageBox(L"Failed to launch help.", MB_OK | MB_ICONEXCLAMATION);
}

bool CWinApp::WinHelp(DWORD context) {
    return ::WinHelpW(AfxGetMainHwnd(), WideFromUtf8(m_pszHelpFilePath).c_str(), HELP_CONTEXT,
                      context) != FALSE;
}

CWinApp* AfxGetApp() {
    return s_app;
}

HINSTANCE AfxGetResourceHandle() {
    if (s_app != nullptr && s_app->m_hInstance != nullptr)
        return s_app->m_hInstance;
    return ::GetModuleHandleA(nullptr);
}

HWND AfxGetMainHwnd() {
    return s_app != nullptr && s_app->m_pMainWnd != nullptr ? s_app->m_pMainWnd->m_hWnd : nullptr;
}

// The box belongs to the window the user is working in: the main window, or the dialog that is
// open over it.
int AfxMessageBox(const wchar_t* text, UINT style) noexcept {
    // Before the names are derived, or where memory has run out even for the caption, the
    // system's own caption stands in: the box is still shown.
    std::wstring caption;
    try {
        if (s_app != nullptr)
            caption = WideFromUtf8(s_app->m_pszAppName);
    } catch (...) {
    }
    HWND owner = AfxGetMainHwnd();
    if (owner != nullptr)
        owner = ::GetLastActivePopup(owner);
    return ::MessageBoxW(owner, text, caption.empty() ? nullptr : caption.c_str(), style);
}

// A failure that escapes the start-up is reported here, the one place outside the dialog
// procedure where the system enters the program, so that nothing unwinds past WinMain.
int AfxWinMain(HINSTANCE instance) {
    try {
        // File operations on a missing or unready drive then fail back to the program instead of
        // asking the user.
        const UINT errorMode = ::SetErrorMode(0);
        ::SetErrorMode(errorMode | SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

        CWinApp* app = AfxGetApp();
        if (app == nullptr || !app->InitNames(instance))
            return 1;
        if (app->InitInstance()) {
            MSG message;
            while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
                ::TranslateMessage(&message);
                ::DispatchMessageW(&message);
            }
        }
        return app->ExitInstance();
    } catch (...) {
        ReportEscapedFailure(false);
        return 1;
    }
}

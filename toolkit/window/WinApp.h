#pragma once

#include <windows.h>

#include <string>

class CWnd;

// The command that F1 becomes once a dialog passes it on to the application.
constexpr UINT ID_HELP = 0xE146;

// The application: its names, its main window, and the start-up that calls InitInstance.
class CWinApp {
  public:
    // A null name lets start-up derive it from the executable.
    explicit CWinApp(const char* appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Returns FALSE to end the application without running a message loop.
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // Commands that the active dialog did not handle; true when handled.
    virtual bool OnCmdMsg(UINT id);
    // Asks WinHelp for the help file; false when it cannot be started.
    virtual bool WinHelp(DWORD context);

    // Records the instance and derives the names from the executable's path.
    bool InitNames(HINSTANCE instance);
    // Only names where settings would live; nothing is written.
    void SetRegistryKey(const char* key);
    void OnHelp();

    HINSTANCE m_hInstance = nullptr;
    // The application's names, under the names they have in every such application; each
    // holds its own text, those taken from the executable's path in UTF-8.
    std::string m_pszExeName;
    std::string m_pszAppName;
    std::string m_pszHelpFilePath;
    std::string m_pszProfileName;
    std::string m_pszRegistryKey;
    CWnd* m_pMainWnd = nullptr;

  private:
    std::string m_givenAppName;
    CWinApp* m_previousApp;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetResourceHandle();
// The main window, or null while it does not exist.
HWND AfxGetMainHwnd();
// A message box owned by the main window (or the dialog open over it), captioned with the
// application's name; `text` is shown as it is.
int AfxMessageBox(const wchar_t* text, UINT style) noexcept;
// The start-up of the process: error mode, names, InitInstance; returns the exit status. Reports
// a failure that escapes it and returns 1.
int AfxWinMain(HINSTANCE instance);

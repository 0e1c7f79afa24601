#include "app/StrandelApp.h"

#include <commctrl.h>
#include <shellapi.h>

#include "toolkit/text/WideText.h"
#include "ui/StrandelDlg.h"

namespace {

// Where settings would live; the program keeps none, so nothing is ever written there.
constexpr char kRegistryKey[] = "アプリケーション ウィザードで生成されたローカル アプリケーション";

// The files named on the command line, as Explorer names them for a drop on the program's icon,
// Send To and Open with; taken from the wide command line, which holds every name.
DroppedItems CommandLineFiles() {
    DroppedItems items;
    int count = 0;
    wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (arguments == nullptr)
        return items;
    for (int i = 1; i < count; ++i) {
        items.allHeld = items.allHeld && HoldsOnlyWholeCharacters(arguments[i]);
        items.paths.push_back(Utf8FromWide(arguments[i]));
    }
    ::LocalFree(arguments);
    return items;
}

}  // namespace

CStrandelApp g_app;

CStrandelApp::CStrandelApp() : CWinApp(nullptr) {}

BOOL CStrandelApp::InitInstance() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_WIN95_CLASSES;
    ::InitCommonControlsEx(&controls);
    CWinApp::InitInstance();
    SetRegistryKey(kRegistryKey);

    CStrandelDlg dialog(CommandLineFiles());
    m_pMainWnd = &dialog;
    dialog.DoModal();
    // The main window has ended, so the program ends without a message loop.
    return FALSE;
}

bool CStrandelApp::OnCmdMsg(UINT id) {
    switch (id) {
        case ID_HELP:
            OnHelp();
            return true;
    }
    return CWinApp::OnCmdMsg(id);
}

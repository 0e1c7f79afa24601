#include "app/StrandelApp.h"

#include <commctrl.h>

#include "ui/StrandelDlg.h"

namespace {

// Where settings would live; the program keeps none, so nothing is ever written there.
constexpr char kRegistryKey[] = "アプリケーション ウィザードで生成されたローカル アプリケーション";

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

    CStrandelDlg dialog;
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

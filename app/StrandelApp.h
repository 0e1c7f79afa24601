#pragma once

#include "toolkit/window/WinApp.h"

// The application: runs the main window once, modally, and ends with it.
class CStrandelApp : public CWinApp {
  public:
    CStrandelApp();

    BOOL InitInstance() override;
    bool OnCmdMsg(UINT id) override;
};

extern CStrandelApp g_app;

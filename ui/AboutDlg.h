#pragma once

#include "toolkit/window/Dialog.h"

// The About box: the icon, the program's name and version, and OK.
class CAboutDlg : public CDialog {
  public:
    CAboutDlg();
};

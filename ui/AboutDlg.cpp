/*
 * Picks the About box's dialog template; its behaviour is CDialog's.
 */
#include "ui/AboutDlg.h"

#include "res/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUT_DIALOG) {}

// Resource ids of Strandel, shared by the resource script and the C++ code.
#ifndef STRANDEL_RES_RESOURCE_H
#define STRANDEL_RES_RESOURCE_H

#define IDD_ABOUT_DIALOG 100
#define IDS_ABOUT_MENU 101
#define IDD_MAIN_DIALOG 102
#define IDI_APP_ICON 128

#define IDC_COUNT_EDIT 1000
#define IDC_STATUS_TEXT 1001

// A system-menu command: the system keeps the four low bits of such ids for itself.
#define ID_SYS_ABOUT 0x0010

#endif

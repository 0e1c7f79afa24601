#pragma once

#include <windows.h>

// Centres the new dialog `dialog` over its owner, or on the work area when the owner is missing or
// minimized, and keeps it inside that work area. A dialog whose template places it itself
// (DS_CENTER, DS_CENTERMOUSE, DS_ABSALIGN) stays where it is.
void CenterWindow(HWND dialog);

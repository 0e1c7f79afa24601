#include <windows.h>

#include "toolkit/window/WinApp.h"

// The one entry from the system outside the dialog procedure; AfxWinMain reports any failure that
// reaches it, so nothing unwinds past here.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return AfxWinMain(instance);
}

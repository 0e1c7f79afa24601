#include <windows.h>

#include "toolkit/win/WinApp.h"

// The one entry from the system outside the dialog procedure: nothing unwinds past it.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    try {
        return AfxWinMain(instance);
    } catch (...) {
        ::MessageBoxA(nullptr, "Out of memory.", nullptr, MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL);
        return 1;
    }
}

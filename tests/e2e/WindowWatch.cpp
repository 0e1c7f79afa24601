// Watches Strandel's main window from another process and prints, one line each, its screen
// rectangle once, every change of its status text, and every message box it owns:
//   rect LEFT TOP RIGHT BOTTOM
//   status TEXT
//   box CAPTION<tab>TEXT
//   boxrect LEFT TOP RIGHT BOTTOM
// Texts are in UTF-8, as the window shows them whatever the ANSI code page. Ends when the window
// has gone.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>

#include "res/resource.h"
#include "toolkit/text/WideText.h"

namespace {

constexpr DWORD kGiveUpMs = 15 * 60 * 1000;

std::string Rect(HWND window) {
    RECT rect;
    ::GetWindowRect(window, &rect);
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

std::string Text(HWND window) {
    wchar_t text[1024] = L"";
    // WM_GETTEXT works across processes, where GetWindowText would not read a control.
    ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                          SMTO_ABORTIFHUNG, 2000, nullptr);
    return Utf8FromWide(text);
}

struct Search {
    HWND main = nullptr;
    HWND box = nullptr;
};

BOOL CALLBACK Visit(HWND window, LPARAM state) {
    auto* search = reinterpret_cast<Search*>(state);
    char className[16] = "";
    ::GetClassNameA(window, className, sizeof className);
    if (std::string(className) != "#32770" || !::IsWindowVisible(window))
        return TRUE;
    if (::GetDlgItem(window, IDC_COUNT_EDIT) != nullptr)
        search->main = window;
    else if (::GetWindow(window, GW_OWNER) != nullptr)
        search->box = window;
    return TRUE;
}

void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

int main() {
    // Lines end in LF alone, for the shell that reads them.
    _setmode(_fileno(stdout), _O_BINARY);
    const DWORD start = ::GetTickCount();
    HWND main = nullptr;
    std::string status;
    std::set<HWND> boxesSeen;
    while (::GetTickCount() - start < kGiveUpMs) {
        Search search;
        ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
        if (main == nullptr && search.main != nullptr) {
            main = search.main;
            Print("rect " + Rect(main));
        }
        if (main != nullptr && !::IsWindow(main)) {
            Print("gone");
            return 0;
        }
        if (main != nullptr) {
            const std::string now = Text(::GetDlgItem(main, IDC_STATUS_TEXT));
            if (now != status)
                Print("status " + now);
            status = now;
        }
        if (search.box != nullptr && ::GetWindow(search.box, GW_OWNER) == main &&
            boxesSeen.insert(search.box).second) {
            std::string text;
            for (HWND child = ::GetWindow(search.box, GW_CHILD); child;
                 child = ::GetWindow(child, GW_HWNDNEXT)) {
                char className[16] = "";
                ::GetClassNameA(child, className, sizeof className);
                if (_stricmp(className, "Static") == 0 && text.empty())
                    text = Text(child);
            }
            Print("box " + Text(search.box) + "\t" + text);
            Print("boxrect " + Rect(search.box));
        }
        ::Sleep(100);
    }
    return 1;
}

// Watches Strandel's main window from another process and prints, one line each, its screen
// rectangle once, every change of its status text, every message box it owns, every answer of
// 200 ms or more, and each time the system found it hung or it did not answer within 2 s:
//   rect LEFT TOP RIGHT BOTTOM
//   okrect LEFT TOP RIGHT BOTTOM    the OK button's
//   status TEXT
//   box CAPTION<tab>TEXT
//   boxrect LEFT TOP RIGHT BOTTOM
//   slow MILLISECONDS
//   hung
//   unanswered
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
constexpr DWORD kSlowAnswerMs = 200;

std::string Rect(HWND window) {
    RECT rect;
    ::GetWindowRect(window, &rect);
    return std::to_string(rect.left) + " " + std::to_string(rect.top) + " " +
           std::to_string(rect.right) + " " + std::to_string(rect.bottom);
}

// Sets `answered` to false when the window did not answer.
std::string Text(HWND window, bool& answered) {
    wchar_t text[1024] = L"";
    // WM_GETTEXT works across processes, where GetWindowText would not read a control.
    answered = ::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text),
                                     SMTO_ABORTIFHUNG, 2000, nullptr) != 0;
    return Utf8FromWide(text);
}

std::string Text(HWND window) {
    bool answered;
    return Text(window, answered);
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
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    while (::GetTickCount() - start < kGiveUpMs) {
        Search search;
        ::EnumWindows(Visit, reinterpret_cast<LPARAM>(&search));
        if (main == nullptr && search.main != nullptr) {
            main = search.main;
            Print("rect " + Rect(main));
            Print("okrect " + Rect(::GetDlgItem(main, IDOK)));
        }
        if (main != nullptr && !::IsWindow(main)) {
            Print("gone");
            return 0;
        }
        if (main != nullptr) {
            LARGE_INTEGER asked, told;
            bool answered;
            ::QueryPerformanceCounter(&asked);
            const std::string now = Text(::GetDlgItem(main, IDC_STATUS_TEXT), answered);
            ::QueryPerformanceCounter(&told);
            const auto answerMs =
                static_cast<DWORD>(1000 * (told.QuadPart - asked.QuadPart) / frequency.QuadPart);
            if (!answered)
                Print("unanswered");
            else if (answerMs >= kSlowAnswerMs)
                Print("slow " + std::to_string(answerMs));
            if (::IsHungAppWindow(main))
                Print("hung");
            if (answered && now != status)
                Print("status " + now);
            if (answered)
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

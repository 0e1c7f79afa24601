#pragma once

#include <windows.h>

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

// Calls `script` once from inside the next message loop that runs on this thread, such as the
// modal loop of a dialog that is about to start.
void RunFromMessageLoop(std::function<void()> script);

// One step of a script that runs while a command of the window runs: `act` is called once
// `when` holds.
struct ScriptStep {
    std::function<bool()> when;
    std::function<void()> act;
};

// Runs `steps` in turn from inside whichever message loop runs on this thread (the dialog's, or
// one that a running command handles messages in); each step's condition is asked every few
// milliseconds, from the time the step before it has run, while this object lives. One at a time.
class ScriptWhen {
  public:
    explicit ScriptWhen(std::vector<ScriptStep> steps);
    ~ScriptWhen();
    ScriptWhen(const ScriptWhen&) = delete;
    ScriptWhen& operator=(const ScriptWhen&) = delete;

    size_t StepsRun() const { return m_stepsRun; }

  private:
    static void CALLBACK s_Check(HWND, UINT, UINT_PTR, DWORD);
    std::vector<ScriptStep> m_steps;
    size_t m_stepsRun = 0;
    UINT_PTR m_timer;
};

// Ends a modal dialog that a script failed to end, so that a failing test cannot hang.
void EndIfStillOpen(HWND dialog);

// Presses and releases `key` as the dialog's modal loop would deliver it to the focused control.
void PressKey(HWND dialog, UINT key);
// Lets the messages posted so far reach their windows, as the dialog's modal loop would.
void ProcessPostedMessages(HWND dialog);
// Types `text` into the focused control, one character message per byte.
void TypeText(HWND dialog, const std::string& text);
// Drops `paths` on `window` as the shell does, in one drop whose names are wide; the narrow
// names are UTF-8, as the program holds them.
void DropFiles(HWND window, const std::vector<std::string>& paths);
void DropFiles(HWND window, const std::vector<std::wstring>& paths);
// The same drop, posted to the window's queue as the shell does when it cannot wait.
void PostDropFiles(HWND window, const std::vector<std::string>& paths);
// A window's text as a program of the ANSI code page reads it.
std::string WindowText(HWND window);
std::string ControlText(HWND dialog, int id);
// A window's text as the system holds it and shows it.
std::wstring ShownText(HWND window);

// A message box as the user saw it.
struct SeenBox {
    std::string caption;
    std::string text;
    std::wstring shownCaption;
    std::wstring shownText;
    HICON icon;
    HWND owner;
    bool topmost;
};

// Answers every message box of this thread while it lives, with the queued answers in turn
// (IDOK when none is left), and records what each box showed.
class BoxAnswerer {
  public:
    BoxAnswerer();
    ~BoxAnswerer();
    BoxAnswerer(const BoxAnswerer&) = delete;
    BoxAnswerer& operator=(const BoxAnswerer&) = delete;

    std::deque<int> answers;
    std::vector<SeenBox> seen;

  private:
    static LRESULT CALLBACK s_Hook(int code, WPARAM wParam, LPARAM lParam);
    HHOOK m_hook;
    std::set<HWND> m_answered;  // boxes answered and not yet closed
};

// The system's icon that a message box of `iconStyle` (MB_ICONSTOP, ...) shows.
HICON SystemIconFor(UINT iconStyle);

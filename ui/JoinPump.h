#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "toolkit/window/TaskbarProgress.h"

// The main window while a join runs on its thread. Its OK button, count field and About entry
// are shown unavailable, and the mouse shows the working cursor over it. The join calls in once
// per block: a few times a second the window's messages are handled, so that it paints, moves
// and answers the system; Esc asks to stop. Keys, clicks and drops that still wait when the join
// ends are dropped with it.
class JoinPump {
  public:
    explicit JoinPump(HWND dialog);
    ~JoinPump();
    JoinPump(const JoinPump&) = delete;
    JoinPump& operator=(const JoinPump&) = delete;

    // True once the join has run for a while, and then a few times a second.
    bool ProgressDue();
    void ShowOnTaskbar(uint64_t bytesRead, uint64_t totalBytes);
    // Handles the messages that wait, unless that was done only just now.
    void HandleMessagesWhenDue();

    void AskToStop() { m_stopAsked = true; }
    bool StopAsked() const { return m_stopAsked; }

    static HCURSOR WorkingCursor();

  private:
    static bool IsStopKey(const MSG& message);
    void EnableInput(bool enable);

    const HWND m_dialog;
    const HWND m_focusBefore;
    DWORD m_messagesHandledAt;
    DWORD m_progressDueAt;
    bool m_stopAsked = false;
    // Made when progress is first shown: a short join does without it.
    std::optional<TaskbarProgress> m_taskbar;
};

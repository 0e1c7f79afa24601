#pragma once

#include <windows.h>

#include <cstdint>

struct ITaskbarList3;

// The progress bar on a window's taskbar button, where the system offers one (Windows 7 and
// later); elsewhere it shows nothing. The bar goes when the object does.
class TaskbarProgress {
  public:
    explicit TaskbarProgress(HWND window);
    ~TaskbarProgress();
    TaskbarProgress(const TaskbarProgress&) = delete;
    TaskbarProgress& operator=(const TaskbarProgress&) = delete;

    // `done` of `total`; a total of 0 shows work going on without a known end.
    void Show(uint64_t done, uint64_t total);

  private:
    HWND m_window;
    bool m_comStarted = false;
    ITaskbarList3* m_taskbar = nullptr;
};

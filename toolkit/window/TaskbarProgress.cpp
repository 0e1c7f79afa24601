/*
 * Drives the taskbar button's progress through a COM object held from construction to destruction.
 * When any step of getting it fails, m_taskbar stays null and Show does nothing. Create and
 * destroy the object on one thread, since COM is started and ended per thread.
 */
#include "toolkit/window/TaskbarProgress.h"

#include <shobjidl.h>

TaskbarProgress::TaskbarProgress(HWND window) : m_window(window) {
    const HRESULT started = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE too: the thread had it already, and each start is ended once.
    m_comStarted = SUCCEEDED(started);
    ITaskbarList3* taskbar = nullptr;
    // Tried even when the start above failed, as COM may already run on this thread in another
    // mode.
    if (FAILED(::CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER,
                                  IID_ITaskbarList3, reinterpret_cast<void**>(&taskbar))))
        return;
    if (FAILED(taskbar->HrInit())) {
        taskbar->Release();
        return;
    }
    m_taskbar = taskbar;
}

TaskbarProgress::~TaskbarProgress() {
    if (m_taskbar != nullptr) {
        m_taskbar->SetProgressState(m_window, TBPF_NOPROGRESS);
        m_taskbar->Release();
    }
    // Comes after the release, because the interface must not outlive COM.
    if (m_comStarted)
        ::CoUninitialize();
}

void TaskbarProgress::Show(uint64_t done, uint64_t total) {
    if (m_taskbar == nullptr)
        return;
    if (total == 0 || done > total) {
        m_taskbar->SetProgressState(m_window, TBPF_INDETERMINATE);
        return;
    }
    m_taskbar->SetProgressState(m_window, TBPF_NORMAL);
    m_taskbar->SetProgressValue(m_window, done, total);
}

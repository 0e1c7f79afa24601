#include "toolkit/files/NativeThread.h"

#include <windows.h>

namespace {

DWORD WINAPI RunWork(void* argument) {
    const auto& work = *static_cast<const NativeThread::Work*>(argument);
    work.run(work.context);
    return 0;
}

}  // namespace

// A reservation of kStackBytes rather than the program's default of 1 MiB or more.
bool NativeThread::Start(void (*run)(void*), void* context) {
    m_work = Work{run, context};
    m_handle = CreateThread(nullptr, kStackBytes, RunWork, &m_work,
                            STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    m_started = m_handle != nullptr;
    return m_started;
}

void NativeThread::Join() {
    if (m_started) {
        WaitForSingleObject(m_handle, INFINITE);
        CloseHandle(m_handle);
    }
    m_started = false;
}

// The processors of the process's affinity mask, which the user or a job may narrow, rather
// than the machine's.
unsigned ProcessorsAllowed() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system))
        return 1;
    unsigned count = 0;
    for (; process != 0; process &= process - 1)
        ++count;
    return count > 1 ? count : 1;
}

#include "toolkit/files/WaitLock.h"

#include <windows.h>

static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*),
              "the slim lock and the condition variable are one pointer each");

namespace {
PSRWLOCK Lock(void*& lock) {
    return reinterpret_cast<PSRWLOCK>(&lock);
}
PCONDITION_VARIABLE Condition(void*& condition) {
    return reinterpret_cast<PCONDITION_VARIABLE>(&condition);
}
}  // namespace

// Neither needs to be freed.
WaitLock::~WaitLock() = default;

void WaitLock::lock() {
    AcquireSRWLockExclusive(Lock(m_lock));
}

void WaitLock::unlock() {
    ReleaseSRWLockExclusive(Lock(m_lock));
}

void WaitLock::Wait() {
    SleepConditionVariableSRW(Condition(m_condition), Lock(m_lock), INFINITE, 0);
}

void WaitLock::NotifyAll() {
    WakeAllConditionVariable(Condition(m_condition));
}

#pragma once

#ifndef _WIN32
#include <pthread.h>
#endif

// A lock, with one condition that its holder can wait for, on the system's own: under Wine the
// C++ library's mutex and condition variable (winpthreads) fall asleep and wake through calls
// to Wine's server, where the system's slim lock and condition variable need none.
// Lockable as std::mutex is, for std::lock_guard and std::unique_lock.
class WaitLock {
  public:
    WaitLock() = default;
    WaitLock(const WaitLock&) = delete;
    WaitLock& operator=(const WaitLock&) = delete;
    ~WaitLock();

    void lock();
    void unlock();
    // With the lock held: lets it go, sleeps until NotifyAll (or for no reason, as the
    // system's conditions may) and takes it again.
    void Wait();
    void NotifyAll();

  private:
#ifdef _WIN32
    // An SRWLOCK and a CONDITION_VARIABLE, each one pointer, 0 when unused.
    void* m_lock = nullptr;
    void* m_condition = nullptr;
#else
    pthread_mutex_t m_mutex = PTHREAD_MUTEX_INITIALIZER;
    pthread_cond_t m_condition = PTHREAD_COND_INITIALIZER;
#endif
};

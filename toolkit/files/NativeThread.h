#pragma once

#include <cstddef>

#ifndef _WIN32
#include <pthread.h>
#endif

// A thread of the operating system with a small stack of its own, for work that calls little
// more than the system's write. It must be joined before it is destroyed.
class NativeThread {
  public:
    static constexpr size_t kStackBytes = 64 * 1024;

    NativeThread() = default;
    NativeThread(const NativeThread&) = delete;
    NativeThread& operator=(const NativeThread&) = delete;

    // Starts `run(context)` on the new thread. Returns false when the system refuses a thread
    // (too many threads, too little memory): nothing is started then.
    bool Start(void (*run)(void*), void* context);
    // Waits until the thread started has ended; does nothing when none was.
    void Join();
    bool IsStarted() const { return m_started; }

    // What the thread runs, kept here for it while it runs.
    struct Work {
        void (*run)(void*) = nullptr;
        void* context = nullptr;
    };

  private:
    Work m_work;
    bool m_started = false;
#ifdef _WIN32
    void* m_handle = nullptr;
#else
    pthread_t m_handle{};
#endif
};

// How many processors this process may run on, at least 1.
unsigned ProcessorsAllowed();

#include "toolkit/TransferThread.h"

#include <algorithm>
#include <chrono>
#include <system_error>

namespace {

// Longer than a thread usually waits for the other one, which has a block of a few hundred KiB
// to move at most, and shorter than falling asleep and being woken costs on a busy machine.
constexpr auto kSpinTime = std::chrono::microseconds(50);

inline void PauseSpinning() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

// Never destroyed: a program that ends with a file still open must not wait at its exit for
// a helper that sleeps on the thread's own condition variables.
TransferThread& TransferThread::Instance() {
    static TransferThread& instance = *new TransferThread;
    return instance;
}

void TransferThread::Attach(Channel& channel, bool writes) {
    Lock lock(m_mutex);
    (writes ? m_writers : m_readers).push_back(&channel);
    // On a single processor core a second thread would only take turns with the first.
    if (m_helper.joinable() || !m_helperAllowed || std::thread::hardware_concurrency() == 1)
        return;
    m_stopping = false;
    try {
        m_helper = std::thread(&TransferThread::Serve, this);
    } catch (const std::system_error&) {
        // Without the helper, each transfer is made by the thread that needs it.
    }
}

void TransferThread::AllowHelper(bool allowed) {
    Lock lock(m_mutex);
    m_helperAllowed = allowed;
}

void TransferThread::Detach(Channel& channel) {
    Lock lock(m_mutex);
    Stop(lock, channel);
    for (std::vector<Channel*>* channels : {&m_writers, &m_readers})
        channels->erase(std::remove(channels->begin(), channels->end(), &channel), channels->end());
    if (!m_writers.empty() || !m_readers.empty() || !m_helper.joinable())
        return;
    m_stopping = true;
    Signal(m_workDue);
    lock.unlock();
    m_helper.join();
}

void TransferThread::Stop(Lock& lock, Channel& channel) {
    channel.m_stopped = true;
    while (channel.m_transferRunning)
        TransferOrWait(lock);
}

void TransferThread::Wake(Lock&) {
    Signal(m_workDue);
}

void TransferThread::TransferOrWait(Lock& lock) {
    if (!MakeAnyTransfer(lock))
        Await(lock, m_transferEnded);
}

void TransferThread::Serve() {
    Lock lock(m_mutex);
    while (!m_stopping) {
        if (!MakeAnyTransfer(lock))
            Await(lock, m_workDue);
    }
}

bool TransferThread::MakeAnyTransfer(Lock& lock) {
    for (const std::vector<Channel*>* channels : {&m_writers, &m_readers}) {
        for (Channel* channel : *channels) {
            if (channel->m_transferRunning || channel->m_stopped || !channel->ClaimTransfer())
                continue;
            channel->m_transferRunning = true;
            lock.unlock();
            channel->Transfer();
            lock.lock();
            channel->EndTransfer();
            channel->m_transferRunning = false;
            Signal(m_transferEnded);
            return true;
        }
    }
    return false;
}

void TransferThread::Signal(Event& event) {
    event.count.fetch_add(1, std::memory_order_release);
    if (event.sleepers != 0)
        event.wakes.notify_all();
}

void TransferThread::Await(Lock& lock, Event& event) {
    const uint64_t seen = event.count.load(std::memory_order_relaxed);
    // Alone, a thread waits for nobody's transfer but its own, and never spins.
    if (m_helper.joinable()) {
        lock.unlock();
        const auto until = std::chrono::steady_clock::now() + kSpinTime;
        bool happened = false;
        do {
            for (int i = 0; i < 64 && !happened; ++i) {
                PauseSpinning();
                happened = event.count.load(std::memory_order_acquire) != seen;
            }
        } while (!happened && std::chrono::steady_clock::now() < until);
        lock.lock();
    }
    ++event.sleepers;
    event.wakes.wait(lock, [&] { return event.count.load(std::memory_order_relaxed) != seen; });
    --event.sleepers;
}

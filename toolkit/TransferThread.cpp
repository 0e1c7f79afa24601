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
    if (writes) {
        m_channels.insert(m_channels.begin() + m_writers, &channel);
        ++m_writers;
    } else {
        m_channels.push_back(&channel);
    }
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
    const auto at = std::find(m_channels.begin(), m_channels.end(), &channel);
    if (at == m_channels.end())
        return;
    if (static_cast<size_t>(at - m_channels.begin()) < m_writers)
        --m_writers;
    m_channels.erase(at);
    if (!m_channels.empty() || !m_helper.joinable())
        return;
    m_stopping = true;
    m_helperWakes.notify_one();
    lock.unlock();
    m_helper.join();
}

void TransferThread::Stop(Lock& lock, Channel& channel) {
    channel.m_stopped = true;
    while (channel.m_transferRunning)
        TransferOrWait(lock);
}

void TransferThread::Wake(Lock&) {
    m_wakeCalls.fetch_add(1, std::memory_order_release);
    if (m_helperAsleep)
        m_helperWakes.notify_one();
}

void TransferThread::TransferOrWait(Lock& lock) {
    if (Channel* channel = ClaimAny()) {
        MakeTransfer(lock, *channel);
        return;
    }
    const uint64_t seen = m_transfersEnded.load(std::memory_order_relaxed);
    if (SpinUntilMoved(lock, m_transfersEnded, seen))
        return;
    ++m_waitersAsleep;
    m_transferEnded.wait(lock, [&] { return m_transfersEnded.load() != seen; });
    --m_waitersAsleep;
}

void TransferThread::Serve() {
    Lock lock(m_mutex);
    while (!m_stopping) {
        if (Channel* channel = ClaimAny()) {
            MakeTransfer(lock, *channel);
            continue;
        }
        const uint64_t seen = m_wakeCalls.load(std::memory_order_relaxed);
        if (SpinUntilMoved(lock, m_wakeCalls, seen))
            continue;
        m_helperAsleep = true;
        m_helperWakes.wait(lock, [&] { return m_stopping || m_wakeCalls.load() != seen; });
        m_helperAsleep = false;
    }
}

TransferThread::Channel* TransferThread::ClaimAny() {
    for (Channel* channel : m_channels) {
        if (!channel->m_transferRunning && !channel->m_stopped && channel->ClaimTransfer()) {
            channel->m_transferRunning = true;
            return channel;
        }
    }
    return nullptr;
}

void TransferThread::MakeTransfer(Lock& lock, Channel& channel) {
    lock.unlock();
    channel.Transfer();
    lock.lock();
    channel.EndTransfer();
    channel.m_transferRunning = false;
    m_transfersEnded.fetch_add(1, std::memory_order_release);
    if (m_waitersAsleep != 0)
        m_transferEnded.notify_all();
}

bool TransferThread::SpinUntilMoved(Lock& lock,
                                    const std::atomic<uint64_t>& counter,
                                    uint64_t seen) {
    // Alone, the thread waits for nobody's transfer but its own.
    if (!m_helper.joinable())
        return false;
    lock.unlock();
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    bool moved = false;
    do {
        for (int i = 0; i < 64 && !moved; ++i) {
            PauseSpinning();
            moved = counter.load(std::memory_order_acquire) != seen;
        }
    } while (!moved && std::chrono::steady_clock::now() < until);
    lock.lock();
    return counter.load(std::memory_order_relaxed) != seen;
}

#include "toolkit/files/BlockPipe.h"

#include <chrono>

namespace {

// The side that waits usually gets its block within the time the other takes to fill or write
// one (a few hundred microseconds): less than falling asleep and being woken costs, which under
// Wine is two calls into its server for every sleep.
constexpr auto kSpinTime = std::chrono::microseconds(500);

inline void PauseSpinning() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

BlockPipe::BlockPipe(size_t blockBytes, size_t blockCount)
    : m_bytes(new char[blockBytes * blockCount]), m_blocks(blockCount) {
    m_free.reserve(blockCount);
    m_full.reserve(blockCount);
    for (size_t i = 0; i < blockCount; ++i) {
        m_blocks[i].bytes = m_bytes.get() + i * blockBytes;
        m_free.push_back(&m_blocks[i]);
    }
}

void BlockPipe::SpinWhileUnchanged(unsigned seen) const {
    const auto until = std::chrono::steady_clock::now() + kSpinTime;
    do {
        for (int i = 0; i < 64; ++i) {
            PauseSpinning();
            if (m_changes.load(std::memory_order_relaxed) != seen)
                return;
        }
    } while (std::chrono::steady_clock::now() < until);
}

// Only a pipe with a thread on each side waits, and WriteBehind starts its thread only where the
// process may use more than one processor: the other side runs while this one spins.
template <typename Ready>
void BlockPipe::WaitUntil(std::unique_lock<WaitLock>& lock, Ready ready) {
    if (ready())
        return;
    const unsigned seen = m_changes.load(std::memory_order_relaxed);
    lock.unlock();
    SpinWhileUnchanged(seen);
    lock.lock();
    while (!ready())
        m_lock.Wait();
}

void BlockPipe::Changed() {
    m_changes.fetch_add(1, std::memory_order_relaxed);
}

BlockPipe::Block* BlockPipe::TakeFree() {
    std::unique_lock<WaitLock> lock(m_lock);
    WaitUntil(lock, [this] { return m_closed || !m_free.empty(); });
    if (m_closed)
        return nullptr;
    Block* const block = m_free.back();
    m_free.pop_back();
    *block = Block{block->bytes};
    return block;
}

void BlockPipe::QueueFull(Block& block) {
    {
        std::lock_guard<WaitLock> lock(m_lock);
        m_full.push_back(&block);
        Changed();
    }
    m_lock.NotifyAll();
}

BlockPipe::Block* BlockPipe::OldestFull() {
    std::unique_lock<WaitLock> lock(m_lock);
    WaitUntil(lock, [this] { return m_closed || !m_full.empty(); });
    return m_full.empty() ? nullptr : m_full.front();
}

void BlockPipe::FreeOldest() {
    {
        std::lock_guard<WaitLock> lock(m_lock);
        m_free.push_back(m_full.front());
        m_full.erase(m_full.begin());
        Changed();
    }
    m_lock.NotifyAll();
}

void BlockPipe::Close() {
    {
        std::lock_guard<WaitLock> lock(m_lock);
        m_closed = true;
        Changed();
    }
    m_lock.NotifyAll();
}

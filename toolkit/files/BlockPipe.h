#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <vector>

#include "toolkit/files/WaitLock.h"

// Blocks of bytes that pass from one thread to another in order. The filling side takes a free
// block, fills it and queues it as full; the emptying side takes the full blocks in the order
// queued and frees each one when it is done with it. Closing the pipe wakes both sides: from then
// on no free block is given out, and the full blocks left are, then none.
class BlockPipe {
  public:
    struct Block {
        char* bytes = nullptr;  // `blockBytes` long, as constructed
        size_t size = 0;        // filled
        size_t used = 0;        // of `size`, what the emptying side has taken
    };

    // Throws std::bad_alloc when the blocks cannot be had.
    BlockPipe(size_t blockBytes, size_t blockCount);
    BlockPipe(const BlockPipe&) = delete;
    BlockPipe& operator=(const BlockPipe&) = delete;

    // Waits for a free block, which comes empty; nullptr once the pipe is closed.
    Block* TakeFree();
    void QueueFull(Block& block);
    // Waits for the oldest full block, which stays queued until FreeOldest; nullptr once the pipe
    // is closed and no full block is left.
    Block* OldestFull();
    void FreeOldest();
    void Close();

  private:
    // Waits until `ready` holds, spinning briefly before falling asleep.
    template <typename Ready>
    void WaitUntil(std::unique_lock<WaitLock>& lock, Ready ready);
    // Returns once a change other than `seen` is counted, or after a short while.
    void SpinWhileUnchanged(unsigned seen) const;
    // Called with the lock held, after a block changed queues or the pipe closed.
    void Changed();

    std::unique_ptr<char[]> m_bytes;
    std::vector<Block> m_blocks;
    WaitLock m_lock;  // for all below, and woken by every change
    // Each block is in one of the queues, or taken to be filled. Both have room for every block,
    // so that queueing never allocates.
    std::vector<Block*> m_free;
    std::vector<Block*> m_full;  // oldest first
    bool m_closed = false;
    // Counts the changes, so that a spinning side sees one without taking the lock.
    std::atomic<unsigned> m_changes{0};
};

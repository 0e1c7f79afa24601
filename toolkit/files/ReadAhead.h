#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "toolkit/files/NativeFile.h"

// A file read in blocks, each from its own place in the file, by the thread that takes them in
// order or, ahead of it, by another thread that has nothing else to do. Neither waits for the
// other's read while it can read a block of its own: when the next block is still being read
// elsewhere, the taking side reads the one after it meanwhile.
class ReadAhead {
  public:
    struct Block {
        const char* bytes = nullptr;
        // Below the block size only where the file ends: 0 when it ends at the block's start.
        size_t size = 0;
        // The operating system's error number when the read failed.
        long error = 0;
    };

    // Throws std::bad_alloc when the blocks cannot be had. The file is read from its start.
    ReadAhead(native_file::Handle file, size_t blockBytes, size_t blockCount);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next block in file order, which stays as it is until the next call; the block taken
    // before goes back to be read into again. After a block that ends the file or failed, only
    // empty blocks follow.
    Block TakeNext();

    // For another thread: reads the next block that nobody reads yet, when a block is free for it
    // and the file has not ended. False when there was nothing to read.
    bool ReadOneAhead();

    // Waits for a read still running elsewhere; from then on nobody reads ahead.
    void Close();

  private:
    struct Slot {
        char* bytes = nullptr;
        uint64_t offset = 0;
        Block read;
        enum State { free, reading, ready, taken } state = free;
    };

    Slot* SlotAt(uint64_t offset);
    Slot* FreeSlot();
    // Reads the next block into `slot`, without the lock meanwhile.
    void ReadInto(Slot& slot, std::unique_lock<std::mutex>& lock);

    const native_file::Handle m_file;
    const size_t m_blockBytes;
    std::unique_ptr<char[]> m_bytes;
    std::vector<Slot> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_readDone;
    uint64_t m_nextToRead = 0;
    uint64_t m_nextToTake = 0;
    // A read came back short or failed: nothing after it is read or taken.
    bool m_endRead = false;
    bool m_endTaken = false;
    bool m_closed = false;
};

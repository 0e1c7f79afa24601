#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "toolkit/NativeFile.h"
#include "toolkit/TransferThread.h"

// Reads a file block by block into buffers of its own, on the transfer thread, a few blocks ahead
// of the one in use. Reading ahead starts with the first call of Next and stops when the file
// ends, a read fails or the object is destroyed; a failure counts only once its block is asked
// for, so nothing past the point where the reader stops matters.
class ReadAhead : private TransferThread::Channel {
  public:
    explicit ReadAhead(native_file::Handle file);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Waits for a read that is running.
    virtual ~ReadAhead();

    // The next bytes of the file, at most `capacity` of them, in a block that stays untouched
    // until the next call. Returns 0 and sets `size` (0 at the end), or returns the operating
    // system's error number of a failed read, again at every later call.
    long Next(size_t capacity, const char*& data, size_t& size);

    // What was read from the file, ahead or not.
    uint64_t BytesRead();

    static constexpr size_t kBlockBytes = TransferThread::kBlockBytes;
    static constexpr size_t kBlocks = TransferThread::kBlocks;

  private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        long error = 0;  // the read failed; `size` is 0
    };

    bool ClaimTransfer() override;
    void Transfer() override;
    void EndTransfer() override;

    const native_file::Handle m_file;
    TransferThread& m_thread;
    Block m_blocks[kBlocks];
    // The blocks form a ring: the block in use at m_inUse (or, when none is, the last one used),
    // then m_readCount blocks read and waiting, then the block being read, m_target, while a
    // transfer runs. The rest is free. Only the reader's own thread changes m_inUse and m_used.
    size_t m_inUse = kBlocks - 1;
    size_t m_used = 0;  // bytes of the block in use already handed out
    bool m_hasBlockInUse = false;
    size_t m_readCount = 0;
    size_t m_target = 0;
    bool m_started = false;
    bool m_ended = false;  // a read gave the end of the file or failed
    uint64_t m_bytesRead = 0;
};

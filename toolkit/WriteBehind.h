#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "toolkit/NativeFile.h"
#include "toolkit/TransferThread.h"

// Writes a file from blocks of its own on the transfer thread, in the order they were handed on,
// while the writer fills the next block. After a failed write nothing more is written in the
// background: the failure reaches the writer when it next hands a block on, and Finish tries once
// more to write everything that is left, from where the failed write stopped.
class WriteBehind : private TransferThread::Channel {
  public:
    explicit WriteBehind(native_file::Handle file);
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Waits for a write that is running; what was not written by then is dropped.
    virtual ~WriteBehind();

    // The block being filled, kBlockBytes long.
    char* BlockBeingFilled() const { return m_blocks[m_filling].bytes.get(); }

    // Hands on the first `size` bytes of the block being filled and makes the next block the one
    // being filled, with the `keep` bytes that followed them copied to its start. Returns 0, or
    // the error number of a write that failed before, which leaves everything as it was; a
    // failure while the block is handed on shows at the next call.
    long HandOn(size_t size, size_t keep);

    // Writes `data` at once, after everything handed on, and returns 0 or the error number.
    long WriteNow(const char* data, size_t size);

    // Writes everything handed on, then the first `size` bytes of the block being filled, and
    // returns 0 or the error number of the first write that fails.
    long Finish(size_t size);

    // What reached the file.
    uint64_t BytesWritten();

    static constexpr size_t kBlockBytes = TransferThread::kBlockBytes;
    static constexpr size_t kBlocks = TransferThread::kBlocks;
    static_assert(kBlocks >= 2, "a block is filled while another one is written");

  private:
    struct Block {
        std::unique_ptr<char[]> bytes;
        size_t size = 0;
        size_t written = 0;  // of `size`, when an earlier write failed
    };

    bool ClaimTransfer() override;
    void Transfer() override;
    void EndTransfer() override;
    // Writes what of `block` is not written yet; WriteRestOf also counts it in.
    long WriteRest(const Block& block, size_t& written) const;
    long WriteRestOf(Block& block);

    const native_file::Handle m_file;
    TransferThread& m_thread;
    Block m_blocks[kBlocks];
    // The blocks form a ring: m_waitingCount blocks handed on from m_first, the oldest, which is
    // the one being written while a transfer runs; then the block being filled, m_filling. A
    // block is reused only after it was written. Only the writer's own thread changes m_filling.
    size_t m_first = 0;
    size_t m_waitingCount = 0;
    size_t m_filling = 0;
    long m_error = 0;  // of the write that failed, which stopped writing in the background
    // The outcome of the transfer running, for its end.
    size_t m_transferred = 0;
    long m_transferError = 0;
    uint64_t m_bytesWritten = 0;
};

#pragma once

#include <cstddef>
#include <cstdint>

#include "toolkit/files/BlockPipe.h"
#include "toolkit/files/NativeFile.h"
#include "toolkit/files/NativeThread.h"

// Writes a file block after block, in the order they were handed on: on a thread of its own,
// while the next block is filled, where the process may use more than one processor; otherwise,
// and where the system refuses a thread, at once on the thread that hands them on. A failed
// write stops the writing, and the failure shows at the next TakeFree; Finish then tries once
// more to write everything left, from where it stopped.
class WriteBehind {
  public:
    // Throws std::bad_alloc when the blocks cannot be had.
    WriteBehind(native_file::Handle file,
                size_t blockBytes,
                size_t blockCount,
                unsigned processors = ProcessorsAllowed());
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Waits until what was handed on is written.
    ~WriteBehind();

    // Waits for a free block to fill. Returns nullptr after a write failed; Error() then tells
    // how.
    BlockPipe::Block* TakeFree() { return m_pipe.TakeFree(); }
    void HandOn(BlockPipe::Block& block);
    long Error() const { return m_error; }
    bool HasThreadOfItsOwn() const { return m_writer.IsStarted(); }

    // Writes everything handed on, on this thread what the writing thread could not. Returns 0,
    // or the operating system's error number of the write that failed.
    long Finish();
    // What reached the file, once finished.
    uint64_t BytesWritten() const { return m_bytesWritten; }

  private:
    // Writes the full blocks, the oldest first, until none is left or a write fails.
    long WriteFullBlocks();
    // Writes what is left of the oldest full block and frees it, unless the write fails.
    long WriteOldest(BlockPipe::Block& block);

    const native_file::Handle m_file;
    BlockPipe m_pipe;
    // Set by whichever thread writes, before the pipe is closed or the writing thread joined.
    long m_error = 0;
    uint64_t m_bytesWritten = 0;
    NativeThread m_writer;
};

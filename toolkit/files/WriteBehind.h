#pragma once

#include <cstddef>
#include <cstdint>
#include <thread>

#include "toolkit/files/BlockPipe.h"
#include "toolkit/files/NativeFile.h"
#include "toolkit/files/ReadAhead.h"

// Writes a file on a thread of its own, block after block in the order they were handed on,
// while the next block is filled. A failed write stops that thread, and the failure shows at the
// next TakeFree; Finish then tries once more to write everything left, from where it stopped.
// When it has nothing to write, the thread reads another file ahead, if it is given one.
class WriteBehind {
  public:
    // Throws std::bad_alloc when the blocks or the thread cannot be had. `readsWhenIdle`, when
    // given, must outlive this.
    WriteBehind(native_file::Handle file,
                size_t blockBytes,
                size_t blockCount,
                ReadAhead* readsWhenIdle = nullptr);
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;
    // Waits until what was handed on is written.
    ~WriteBehind();

    // Waits for a free block to fill. Returns nullptr after a write failed; Error() then tells
    // how.
    BlockPipe::Block* TakeFree() { return m_pipe.TakeFree(); }
    void HandOn(BlockPipe::Block& block) { m_pipe.QueueFull(block); }
    long Error() const { return m_error; }

    // Writes everything handed on, on this thread what the writer's thread could not. Returns 0,
    // or the operating system's error number of the write that failed.
    long Finish();
    // What reached the file, once finished.
    uint64_t BytesWritten() const { return m_bytesWritten; }

  private:
    // Writes the full blocks, the oldest first, until none is left or a write fails; meanwhile
    // reads `readsWhenIdle` ahead, when given, while no full block waits.
    long WriteFullBlocks(ReadAhead* readsWhenIdle);

    const native_file::Handle m_file;
    BlockPipe m_pipe;
    // Set by whichever thread writes, before the pipe is closed or the writer's thread joined.
    long m_error = 0;
    uint64_t m_bytesWritten = 0;
    std::thread m_writer;
};

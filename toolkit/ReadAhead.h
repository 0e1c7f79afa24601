#pragma once

#include <cstddef>
#include <thread>

#include "toolkit/BlockPipe.h"
#include "toolkit/NativeFile.h"

// Reads a file from its current position on a thread of its own, a few blocks ahead of the one
// in use, until the file ends, a read fails or the object is destroyed.
class ReadAhead {
  public:
    // Throws std::bad_alloc when the blocks or the thread cannot be had.
    ReadAhead(native_file::Handle file, size_t blockBytes, size_t blockCount);
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    // Waits for a read that runs.
    ~ReadAhead();

    // The next bytes of the file, at most `capacity` of them, in a block that stays untouched
    // until the next call. Returns 0 and sets `size` (0 at the end), or returns the operating
    // system's error number of a failed read; the end and a failure come again at every later
    // call.
    long Next(size_t capacity, const char*& data, size_t& size);

  private:
    void ReadBlocks();

    const native_file::Handle m_file;
    BlockPipe m_pipe;
    // The oldest full block, from which bytes are handed out; null before the first call.
    BlockPipe::Block* m_inUse = nullptr;
    std::thread m_reader;
};

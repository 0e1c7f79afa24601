#include "toolkit/ReadAhead.h"

#include <algorithm>

ReadAhead::ReadAhead(native_file::Handle file, size_t blockBytes, size_t blockCount)
    : m_file(file),
      m_pipe(blockBytes, blockCount),
      m_reader(StartTransferThread([this] { ReadBlocks(); })) {}

ReadAhead::~ReadAhead() {
    m_pipe.Close();
    m_reader.join();
}

long ReadAhead::Next(size_t capacity, const char*& data, size_t& size) {
    // The end and a failure are blocks of size 0, after which the reader has stopped.
    if (m_inUse == nullptr || (m_inUse->used == m_inUse->size && m_inUse->size != 0)) {
        if (m_inUse != nullptr)
            m_pipe.FreeOldest();
        // Only the destructor closes the pipe, so a block always comes.
        m_inUse = m_pipe.OldestFull();
    }
    size = std::min(capacity, m_inUse->size - m_inUse->used);
    data = m_inUse->bytes + m_inUse->used;
    m_inUse->used += size;
    return m_inUse->error;
}

void ReadAhead::ReadBlocks() {
    while (BlockPipe::Block* const block = m_pipe.TakeFree()) {
        block->error = native_file::Read(m_file, block->bytes, m_pipe.BlockBytes(), block->size);
        if (block->error != 0)
            block->size = 0;
        const bool last = block->size == 0;
        m_pipe.QueueFull(*block);
        if (last)
            return;
    }
}

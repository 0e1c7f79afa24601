#include "toolkit/files/WriteBehind.h"

WriteBehind::WriteBehind(native_file::Handle file,
                         size_t blockBytes,
                         size_t blockCount,
                         ReadAhead* readsWhenIdle)
    : m_file(file),
      m_pipe(blockBytes, blockCount),
      m_writer(StartTransferThread([this, readsWhenIdle] {
          m_error = WriteFullBlocks(readsWhenIdle);
          // Nothing more is written after a failure, so the filling side must not wait for room.
          m_pipe.Close();
      })) {}

WriteBehind::~WriteBehind() {
    m_pipe.Close();
    if (m_writer.joinable())
        m_writer.join();
}

long WriteBehind::Finish() {
    m_pipe.Close();
    if (m_writer.joinable())
        m_writer.join();
    // The blocks left after a failure, the failed one first: the output keeps every byte that
    // can still be written, in order.
    if (m_error != 0)
        m_error = WriteFullBlocks(nullptr);
    return m_error;
}

long WriteBehind::WriteFullBlocks(ReadAhead* readsWhenIdle) {
    for (;;) {
        // Reading here takes that work off the thread that fills the blocks, which also joins.
        if (readsWhenIdle != nullptr && !m_pipe.HasFullOrClosed() && readsWhenIdle->ReadOneAhead())
            continue;
        BlockPipe::Block* const block = m_pipe.OldestFull();
        if (block == nullptr)
            return 0;
        size_t written = 0;
        const long error = native_file::WriteAll(m_file, block->bytes + block->used,
                                                 block->size - block->used, written);
        block->used += written;
        m_bytesWritten += written;
        if (error != 0)
            return error;
        m_pipe.FreeOldest();
    }
}

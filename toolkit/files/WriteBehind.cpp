#include "toolkit/files/WriteBehind.h"

// On one processor the two threads could only take turns, and pay for switching between them:
// there, each block is written as it is handed on. So it is where the system refuses a thread,
// which then costs speed only, not the join.
WriteBehind::WriteBehind(native_file::Handle file,
                         size_t blockBytes,
                         size_t blockCount,
                         unsigned processors)
    : m_file(file), m_pipe(blockBytes, processors > 1 ? blockCount : 1) {
    if (processors > 1) {
        m_writer.Start(
            [](void* self) {
                WriteBehind& writeBehind = *static_cast<WriteBehind*>(self);
                writeBehind.m_error = writeBehind.WriteFullBlocks();
                // Nothing more is written after a failure, so the filling side must not wait
                // for room.
                writeBehind.m_pipe.Close();
            },
            this);
    }
}

WriteBehind::~WriteBehind() {
    m_pipe.Close();
    m_writer.Join();
}

void WriteBehind::HandOn(BlockPipe::Block& block) {
    m_pipe.QueueFull(block);
    if (m_writer.IsStarted())
        return;
    m_error = WriteOldest(block);
    // As on the writing thread: the block that failed stays queued for Finish.
    if (m_error != 0)
        m_pipe.Close();
}

long WriteBehind::Finish() {
    m_pipe.Close();
    m_writer.Join();
    // The blocks left after a failure, the failed one first: the output keeps every byte that
    // can still be written, in order.
    if (m_error != 0)
        m_error = WriteFullBlocks();
    return m_error;
}

long WriteBehind::WriteFullBlocks() {
    while (BlockPipe::Block* const block = m_pipe.OldestFull()) {
        if (const long error = WriteOldest(*block))
            return error;
    }
    return 0;
}

long WriteBehind::WriteOldest(BlockPipe::Block& block) {
    size_t written = 0;
    const long error =
        native_file::WriteAll(m_file, block.bytes + block.used, block.size - block.used, written);
    block.used += written;
    m_bytesWritten += written;
    if (error == 0)
        m_pipe.FreeOldest();
    return error;
}

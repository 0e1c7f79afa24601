#include "toolkit/WriteBehind.h"

#include <cstring>

WriteBehind::WriteBehind(native_file::Handle file)
    : m_file(file), m_thread(TransferThread::Instance()) {
    for (Block& block : m_blocks)
        block.bytes.reset(new char[kBlockBytes]);
    m_thread.Attach(*this, true);
}

WriteBehind::~WriteBehind() {
    m_thread.Detach(*this);
}

long WriteBehind::HandOn(size_t size, size_t keep) {
    TransferThread::Lock lock = m_thread.Locked();
    if (m_error != 0)
        return m_error;
    if (size == 0)
        return 0;
    Block& handedOn = m_blocks[m_filling];
    handedOn.size = size;
    handedOn.written = 0;
    ++m_waitingCount;
    m_thread.Wake(lock);
    while (m_waitingCount == kBlocks && m_error == 0)
        m_thread.TransferOrWait(lock);
    if (m_waitingCount == kBlocks) {
        // A write failed while the ring was full. The block just handed on is the newest of
        // several, so it was never written: it goes on being filled, as if never handed on.
        --m_waitingCount;
        return m_error;
    }
    m_filling = (m_first + m_waitingCount) % kBlocks;
    lock.unlock();
    std::memcpy(BlockBeingFilled(), handedOn.bytes.get() + size, keep);
    return 0;
}

long WriteBehind::WriteNow(const char* data, size_t size) {
    TransferThread::Lock lock = m_thread.Locked();
    while (m_waitingCount != 0 && m_error == 0)
        m_thread.TransferOrWait(lock);
    if (m_error != 0)
        return m_error;
    // Nothing is left to write in the background, and only this thread hands blocks on.
    lock.unlock();
    size_t written = 0;
    const long error = native_file::WriteAll(m_file, data, size, written);
    lock.lock();
    m_bytesWritten += written;
    return error;
}

long WriteBehind::Finish(size_t size) {
    TransferThread::Lock lock = m_thread.Locked();
    m_thread.Stop(lock, *this);
    lock.unlock();
    // From here on nothing else writes, and the blocks are written here, one after the other.
    for (; m_waitingCount != 0; --m_waitingCount, m_first = (m_first + 1) % kBlocks) {
        if (const long error = WriteRestOf(m_blocks[m_first]))
            return error;
    }
    Block& last = m_blocks[m_filling];
    last.size = size;
    last.written = 0;
    return WriteRestOf(last);
}

uint64_t WriteBehind::BytesWritten() {
    TransferThread::Lock lock = m_thread.Locked();
    return m_bytesWritten;
}

long WriteBehind::WriteRest(const Block& block, size_t& written) const {
    return native_file::WriteAll(m_file, block.bytes.get() + block.written,
                                 block.size - block.written, written);
}

long WriteBehind::WriteRestOf(Block& block) {
    size_t written = 0;
    const long error = WriteRest(block, written);
    block.written += written;
    m_bytesWritten += written;
    return error;
}

bool WriteBehind::ClaimTransfer() {
    return m_error == 0 && m_waitingCount != 0;
}

// The oldest block handed on: neither the writer nor another transfer touches it meanwhile.
void WriteBehind::Transfer() {
    m_transferError = WriteRest(m_blocks[m_first], m_transferred);
}

void WriteBehind::EndTransfer() {
    Block& block = m_blocks[m_first];
    block.written += m_transferred;
    m_bytesWritten += m_transferred;
    if (m_transferError != 0) {
        m_error = m_transferError;
        return;
    }
    m_first = (m_first + 1) % kBlocks;
    --m_waitingCount;
}

#include "toolkit/ReadAhead.h"

#include <algorithm>

ReadAhead::ReadAhead(native_file::Handle file)
    : m_file(file), m_thread(TransferThread::Instance()) {
    for (Block& block : m_blocks)
        block.bytes.reset(new char[kBlockBytes]);
    m_thread.Attach(*this, false);
}

ReadAhead::~ReadAhead() {
    m_thread.Detach(*this);
}

long ReadAhead::Next(size_t capacity, const char*& data, size_t& size) {
    if (!m_hasBlockInUse || (m_used == m_blocks[m_inUse].size && m_blocks[m_inUse].size != 0)) {
        TransferThread::Lock lock = m_thread.Locked();
        m_started = true;
        m_hasBlockInUse = false;
        m_thread.Wake(lock);
        // The end and a failure are blocks of their own, so nothing waits when none is left.
        while (m_readCount == 0)
            m_thread.TransferOrWait(lock);
        m_inUse = (m_inUse + 1) % kBlocks;
        --m_readCount;
        m_hasBlockInUse = true;
        m_used = 0;
    }
    const Block& block = m_blocks[m_inUse];
    size = std::min(capacity, block.size - m_used);
    data = block.bytes.get() + m_used;
    m_used += size;
    return block.error;
}

uint64_t ReadAhead::BytesRead() {
    TransferThread::Lock lock = m_thread.Locked();
    return m_bytesRead;
}

bool ReadAhead::ClaimTransfer() {
    const size_t occupied = m_readCount + (m_hasBlockInUse ? 1 : 0);
    if (!m_started || m_ended || occupied == kBlocks)
        return false;
    // The block after those waiting is free, and only this transfer touches it until it ends.
    m_target = (m_inUse + 1 + m_readCount) % kBlocks;
    return true;
}

void ReadAhead::Transfer() {
    Block& block = m_blocks[m_target];
    block.size = 0;
    block.error = native_file::Read(m_file, block.bytes.get(), kBlockBytes, block.size);
    if (block.error != 0)
        block.size = 0;
}

void ReadAhead::EndTransfer() {
    const Block& block = m_blocks[m_target];
    m_bytesRead += block.size;
    m_ended = block.size == 0;
    ++m_readCount;
}

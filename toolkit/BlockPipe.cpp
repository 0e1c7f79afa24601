#include "toolkit/BlockPipe.h"

BlockPipe::BlockPipe(size_t blockBytes, size_t blockCount)
    : m_blockBytes(blockBytes), m_bytes(new char[blockBytes * blockCount]), m_blocks(blockCount) {
    m_free.reserve(blockCount);
    m_full.reserve(blockCount);
    for (size_t i = 0; i < blockCount; ++i) {
        m_blocks[i].bytes = m_bytes.get() + i * blockBytes;
        m_free.push_back(&m_blocks[i]);
    }
}

BlockPipe::Block* BlockPipe::TakeFree() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_closed || !m_free.empty(); });
    if (m_closed)
        return nullptr;
    Block* const block = m_free.back();
    m_free.pop_back();
    *block = Block{block->bytes};
    return block;
}

void BlockPipe::QueueFull(Block& block) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_full.push_back(&block);
    }
    m_changed.notify_all();
}

BlockPipe::Block* BlockPipe::OldestFull() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_closed || !m_full.empty(); });
    return m_full.empty() ? nullptr : m_full.front();
}

void BlockPipe::FreeOldest() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_free.push_back(m_full.front());
        m_full.erase(m_full.begin());
    }
    m_changed.notify_all();
}

void BlockPipe::Close() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
    }
    m_changed.notify_all();
}

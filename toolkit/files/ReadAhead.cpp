#include "toolkit/files/ReadAhead.h"

ReadAhead::ReadAhead(native_file::Handle file, size_t blockBytes, size_t blockCount)
    : m_file(file),
      m_blockBytes(blockBytes),
      m_bytes(new char[blockBytes * blockCount]),
      m_slots(blockCount) {
    for (size_t i = 0; i < blockCount; ++i)
        m_slots[i].bytes = m_bytes.get() + i * blockBytes;
}

ReadAhead::Block ReadAhead::TakeNext() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (Slot& slot : m_slots) {
        if (slot.state == Slot::taken)
            slot.state = Slot::free;
    }
    while (!m_endTaken) {
        Slot* const next = SlotAt(m_nextToTake);
        if (next != nullptr && next->state == Slot::ready) {
            next->state = Slot::taken;
            m_nextToTake += m_blockBytes;
            m_endTaken = next->read.size < m_blockBytes || next->read.error != 0;
            return next->read;
        }
        // Nobody reads the next block yet, or another thread does: this one reads the next
        // block to be read, which is the one after while the other's read runs.
        Slot* const free = m_endRead ? nullptr : FreeSlot();
        if (free != nullptr)
            ReadInto(*free, lock);
        else
            m_readDone.wait(lock);
    }
    return Block{};
}

bool ReadAhead::ReadOneAhead() {
    std::unique_lock<std::mutex> lock(m_mutex);
    Slot* const free = m_closed || m_endRead ? nullptr : FreeSlot();
    if (free == nullptr)
        return false;
    ReadInto(*free, lock);
    return true;
}

void ReadAhead::Close() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_closed = true;
    m_readDone.wait(lock, [this] {
        for (const Slot& slot : m_slots) {
            if (slot.state == Slot::reading)
                return false;
        }
        return true;
    });
}

ReadAhead::Slot* ReadAhead::SlotAt(uint64_t offset) {
    for (Slot& slot : m_slots) {
        if (slot.state != Slot::free && slot.offset == offset)
            return &slot;
    }
    return nullptr;
}

ReadAhead::Slot* ReadAhead::FreeSlot() {
    for (Slot& slot : m_slots) {
        if (slot.state == Slot::free)
            return &slot;
    }
    return nullptr;
}

void ReadAhead::ReadInto(Slot& slot, std::unique_lock<std::mutex>& lock) {
    slot.state = Slot::reading;
    slot.offset = m_nextToRead;
    m_nextToRead += m_blockBytes;
    lock.unlock();
    Block read{slot.bytes};
    read.error = native_file::ReadAt(m_file, slot.bytes, m_blockBytes, slot.offset, read.size);
    lock.lock();
    slot.read = read;
    slot.state = Slot::ready;
    if (read.size < m_blockBytes || read.error != 0)
        m_endRead = true;
    m_readDone.notify_all();
}

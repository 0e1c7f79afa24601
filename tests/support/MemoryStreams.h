#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "core/ByteStreams.h"

// Input from memory, handed out in pieces of at most `pieceSize` bytes.
class MemorySource : public ByteSource {
  public:
    explicit MemorySource(std::string bytes, size_t pieceSize = SIZE_MAX)
        : m_bytes(std::move(bytes)), m_pieceSize(pieceSize) {}

    size_t ReadInPlace(size_t capacity, const char*& data) override {
        const size_t n = std::min({capacity, m_pieceSize, m_bytes.size() - m_offset});
        data = m_bytes.data() + m_offset;
        m_offset += n;
        return n;
    }

  private:
    std::string m_bytes;
    size_t m_pieceSize;
    size_t m_offset = 0;
};

// Output into memory through a buffer of `bufferSize` bytes, so every overflow path is taken.
class MemorySink : public ByteSink {
  public:
    explicit MemorySink(size_t bufferSize = 4096) : m_buffer(std::max<size_t>(bufferSize, 1)) {
        m_next = m_buffer.data();
        m_end = m_next + m_buffer.size();
    }

    const std::string& Bytes() {
        Flush();
        return m_bytes;
    }

    void MakeRoom() override { Flush(); }

  private:
    void Flush() {
        m_bytes.append(m_buffer.data(), m_next - m_buffer.data());
        m_next = m_buffer.data();
    }

    std::vector<char> m_buffer;
    std::string m_bytes;
};

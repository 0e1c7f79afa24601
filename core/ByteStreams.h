#pragma once

#include <cstddef>
#include <cstring>

// Where the joiner takes its input from, one block at a time.
class ByteSource {
  public:
    // Lends the next bytes of the input, at most `capacity` of them: `data` points at them until
    // the next call. Returns how many; 0 means the end. A failure to read is thrown.
    virtual size_t ReadInPlace(size_t capacity, const char*& data) = 0;

  protected:
    ~ByteSource() = default;
};

// Where the joiner puts its output: a buffer owned by the derived class, filled inline and
// handed on through MakeRoom whenever it runs full.
class ByteSink {
  public:
    void Write(const char* data, size_t size) {
        for (;;) {
            const size_t taken = size < FreeSize() ? size : FreeSize();
            if (taken != 0)
                std::memcpy(m_next, data, taken);
            m_next += taken;
            if (taken == size)
                return;
            data += taken;
            size -= taken;
            MakeRoom();
        }
    }

    void Put(char byte) {
        if (m_next == m_end)
            MakeRoom();
        *m_next++ = byte;
    }

    // For writers that fill the buffer in place: the free part of the buffer, where at most
    // FreeSize() bytes may be written and then taken with Commit.
    char* FreeSpace() const { return m_next; }
    size_t FreeSize() const { return static_cast<size_t>(m_end - m_next); }
    void Commit(size_t size) { m_next += size; }

    // Hands on what is buffered, so that at least one byte of the buffer is free afterwards.
    // A failure is thrown.
    virtual void MakeRoom() = 0;

  protected:
    ~ByteSink() = default;

    char* m_next = nullptr;  // first free byte of the buffer
    char* m_end = nullptr;   // one past the last byte of the buffer; m_next <= m_end
};

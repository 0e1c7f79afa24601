#pragma once

#include <cstddef>
#include <cstring>

// Where the joiner takes its input from, one block at a time.
class ByteSource {
  public:
    // Places at most `capacity` bytes into `buffer` and returns how many; 0 means the end.
    // A failure to read is thrown.
    virtual size_t Read(char* buffer, size_t capacity) = 0;

    // Reads as Read does, but may leave the bytes where the source already holds them: `data`
    // points at them, either into `buffer` or into a buffer of the source's own that stays
    // untouched until the next call.
    virtual size_t ReadInPlace(char* buffer, size_t capacity, const char*& data) {
        data = buffer;
        return Read(buffer, capacity);
    }

  protected:
    ~ByteSource() = default;
};

// Where the joiner puts its output: a buffer owned by the derived class, filled inline
// and handed on through WriteOverflow whenever it runs full.
class ByteSink {
  public:
    void Write(const char* data, size_t size) {
        if (size <= static_cast<size_t>(m_end - m_next)) {
            if (size != 0)
                std::memcpy(m_next, data, size);
            m_next += size;
        } else {
            WriteOverflow(data, size);
        }
    }

    void Put(char byte) {
        if (m_next != m_end)
            *m_next++ = byte;
        else
            WriteOverflow(&byte, 1);
    }

    // For writers that fill the buffer in place: the free part of the buffer, where at most
    // FreeSize() bytes may be written and then taken with Commit.
    char* FreeSpace() const { return m_next; }
    size_t FreeSize() const { return static_cast<size_t>(m_end - m_next); }
    void Commit(size_t size) { m_next += size; }

    // Hands on what is buffered, all of it or all but a small rest, so that room is free again.
    void MakeRoom() { WriteOverflow(m_next, 0); }

  protected:
    ~ByteSink() = default;

    // Takes bytes that do not fit into the free part of the buffer, after handing on what is
    // buffered; only those bytes may be left in the buffer afterwards. Given no bytes, it may
    // also keep a rest of a few KiB. A failure is thrown.
    virtual void WriteOverflow(const char* data, size_t size) = 0;

    char* m_next = nullptr;  // first free byte of the buffer
    char* m_end = nullptr;   // one past the last byte of the buffer; m_next <= m_end
};

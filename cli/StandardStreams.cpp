#include "cli/StandardStreams.h"

#include <cstring>

#include "cli/Terminal.h"

size_t StandardInput::Read(char* buffer, size_t capacity) {
    size_t bytesRead = 0;
    if (const long error = terminal::ReadInput(buffer, capacity, bytesRead))
        throw StreamFailure{StreamFailure::input, error};
    return bytesRead;
}

StandardOutput::StandardOutput() : m_buffer(new char[kBufferBytes]) {
    m_next = m_buffer.get();
    m_end = m_next + kBufferBytes;
}

void StandardOutput::Flush() {
    const size_t buffered = static_cast<size_t>(m_next - m_buffer.get());
    m_next = m_buffer.get();
    WriteThrough(m_buffer.get(), buffered);
}

void StandardOutput::WriteOverflow(const char* data, size_t size) {
    Flush();
    if (size < kBufferBytes) {
        std::memcpy(m_next, data, size);
        m_next += size;
        return;
    }
    WriteThrough(data, size);
}

void StandardOutput::WriteThrough(const char* data, size_t size) {
    if (const long error = terminal::WriteOutput(data, size))
        throw StreamFailure{StreamFailure::output, error};
}

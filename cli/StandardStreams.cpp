/*
 * Moves a join's bytes between the standard streams and fixed buffers of 256 KiB, and turns a
 * system error number into a thrown StreamFailure that tells which stream failed.
 */
#include "cli/StandardStreams.h"

#include <algorithm>

#include "cli/Terminal.h"

StandardInput::StandardInput() : m_buffer(new char[kBufferBytes]) {}

// The data lies in the object's own buffer and is overwritten by the next call; 0 means the end of
// the input.
size_t StandardInput::ReadInPlace(size_t capacity, const char*& data) {
    size_t bytesRead = 0;
    data = m_buffer.get();
    if (const long error =
            terminal::ReadInput(m_buffer.get(), std::min(capacity, kBufferBytes), bytesRead))
        throw StreamFailure{StreamFailure::input, error};
    return bytesRead;
}

StandardOutput::StandardOutput() : m_buffer(new char[kBufferBytes]) {
    m_next = m_buffer.get();
    m_end = m_next + kBufferBytes;
}

void StandardOutput::Flush() {
    const size_t buffered = static_cast<size_t>(m_next - m_buffer.get());
    // Rewound before the write, so the buffer counts as empty even when the write throws.
    m_next = m_buffer.get();
    if (const long error = terminal::WriteOutput(m_buffer.get(), buffered))
        throw StreamFailure{StreamFailure::output, error};
}

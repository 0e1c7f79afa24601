#include "toolkit/StdioFile.h"

#include <cstring>

#include "toolkit/Exceptions.h"

CStdioFile::~CStdioFile() {
    try {
        Close();
    } catch (const CException&) {
        // A destructor must not throw; the owner that cares closes the file itself first.
    }
}

bool CStdioFile::Open(const char* path, unsigned flags) {
    Close();
    const bool forWriting = (flags & modeWrite) != 0;
    if (path == nullptr || *path == '\0' || std::strlen(path) > kMaxPathBytes)
        return false;
    std::string fullPath;
    const auto access =
        forWriting ? native_file::Access::createOrTruncate : native_file::Access::read;
    if (!native_file::Open(path, access, m_handle, fullPath))
        return false;
    m_fullPath = std::move(fullPath);
    m_isOpen = true;
    m_isWriting = forWriting;
    if (forWriting) {
        if (!m_writeBuffer)
            m_writeBuffer.reset(new char[kWriteBufferSize]);
        m_next = m_writeBuffer.get();
        m_end = m_next + kWriteBufferSize;
    }
    return true;
}

size_t CStdioFile::Read(char* buffer, size_t capacity) {
    size_t bytesRead = 0;
    if (const long error = native_file::Read(m_handle, buffer, capacity, bytesRead))
        throw CFileException(CFileException::genericException, error, m_fullPath);
    return bytesRead;
}

void CStdioFile::Close() {
    if (!m_isOpen)
        return;
    const long flushError = m_isWriting ? FlushBuffer() : 0;
    const long closeError = native_file::Close(m_handle);
    m_isOpen = m_isWriting = false;
    m_next = m_end = nullptr;
    if (flushError != 0 || closeError != 0)
        ThrowWriteFailure(flushError != 0 ? flushError : closeError);
}

// A writer that only asks for room gets it in whole pages: writes that start and end on page
// boundaries cost the operating system less, and the rest of a page stays buffered.
void CStdioFile::WriteOverflow(const char* data, size_t size) {
    if (!m_isWriting)
        ThrowWriteFailure(0);
    if (const long error = FlushBuffer(size == 0 ? kPageBytes : 1))
        ThrowWriteFailure(error);
    if (size < kWriteBufferSize) {
        std::memcpy(m_next, data, size);
        m_next += size;
        return;
    }
    size_t written = 0;
    if (const long error = native_file::WriteAll(m_handle, data, size, written))
        ThrowWriteFailure(error);
}

long CStdioFile::FlushBuffer(size_t unit) {
    char* const begin = m_writeBuffer.get();
    const size_t buffered = static_cast<size_t>(m_next - begin);
    size_t written = 0;
    const long error = native_file::WriteAll(m_handle, begin, buffered - buffered % unit, written);
    std::memmove(begin, begin + written, (m_next - begin) - written);
    m_next -= written;
    return error;
}

void CStdioFile::ThrowWriteFailure(long osError) const {
    throw CFileException(CFileException::diskFull, osError, m_fullPath);
}

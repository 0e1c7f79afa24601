#include "toolkit/StdioFile.h"

#include <algorithm>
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
    std::string fullPath;
    if (!native_file::PathFits(path) || !native_file::FullPath(path, fullPath) ||
        fullPath.size() > native_file::kMaxPathBytes)
        return false;
    const auto access = !forWriting                    ? native_file::Access::read
                        : (flags & modeCreateNew) != 0 ? native_file::Access::createNew
                                                       : native_file::Access::createOrTruncate;
    if (!native_file::Open(path, access, m_handle, m_sizeAtOpen))
        return false;
    m_fullPath = std::move(fullPath);
    m_isOpen = true;
    m_access = access;
    m_bytesMoved = 0;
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
    m_bytesMoved += bytesRead;
    return bytesRead;
}

void CStdioFile::Close() {
    if (!m_isOpen)
        return;
    const long flushError = IsWriting() ? FlushBuffer() : 0;
    // A file written holds exactly what was written. A file read has not shrunk below its size
    // at the open, nor below what was read from it; a file that showed no size at the open
    // (the kernel's own files, such as those under /proc) is held to nothing more.
    const uint64_t expectedSize = IsWriting()         ? m_bytesMoved
                                  : m_sizeAtOpen == 0 ? 0
                                                      : std::max(m_sizeAtOpen, m_bytesMoved);
    const long changeError =
        flushError != 0 ? 0
                        : native_file::CheckUnchanged(m_handle, m_fullPath, m_access, expectedSize);
    const long closeError = native_file::Close(m_handle);
    m_isOpen = false;
    m_next = m_end = nullptr;
    if (flushError != 0 || closeError != 0)
        ThrowWriteFailure(flushError != 0 ? flushError : closeError);
    // Another program's change is no full disk: the generic cause, with this file's path.
    if (changeError != 0)
        throw CFileException(CFileException::genericException, changeError, m_fullPath);
}

// A writer that only asks for room gets it in whole pages: writes that start and end on page
// boundaries cost the operating system less, and the rest of a page stays buffered.
void CStdioFile::WriteOverflow(const char* data, size_t size) {
    if (!IsWriting())
        ThrowWriteFailure(0);
    if (const long error = FlushBuffer(size == 0 ? kPageBytes : 1))
        ThrowWriteFailure(error);
    if (size < kWriteBufferSize) {
        std::memcpy(m_next, data, size);
        m_next += size;
        return;
    }
    size_t written = 0;
    const long error = native_file::WriteAll(m_handle, data, size, written);
    m_bytesMoved += written;
    if (error != 0)
        ThrowWriteFailure(error);
}

long CStdioFile::FlushBuffer(size_t unit) {
    char* const begin = m_writeBuffer.get();
    const size_t buffered = static_cast<size_t>(m_next - begin);
    size_t written = 0;
    const long error = native_file::WriteAll(m_handle, begin, buffered - buffered % unit, written);
    m_bytesMoved += written;
    std::memmove(begin, begin + written, (m_next - begin) - written);
    m_next -= written;
    return error;
}

void CStdioFile::ThrowWriteFailure(long osError) const {
    throw CFileException(CFileException::diskFull, osError, m_fullPath);
}

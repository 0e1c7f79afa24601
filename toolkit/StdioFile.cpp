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

// As the system's file classes do, a refusal fills `error`, when given, with the error number
// and the path as given; its cause says nothing more.
bool CStdioFile::Open(const char* path, unsigned flags, CFileException* error) {
    Close();
    const long refusal = OpenFile(path, flags);
    if (refusal != 0 && error != nullptr)
        *error = CFileException(CFileException::genericException, refusal, path ? path : "");
    return refusal == 0;
}

long CStdioFile::OpenFile(const char* path, unsigned flags) {
    if (path == nullptr || *path == '\0')
        return native_file::kErrorEmptyPath;
    const bool forWriting = (flags & modeWrite) != 0;
    std::string fullPath;
    if (!native_file::PathFits(path) || !native_file::FullPath(path, fullPath) ||
        fullPath.size() > native_file::kMaxPathBytes)
        return native_file::kErrorPathTooLong;
    const auto access = !forWriting                    ? native_file::Access::read
                        : (flags & modeCreateNew) != 0 ? native_file::Access::createNew
                                                       : native_file::Access::createOrTruncate;
    if (const long refusal = native_file::Open(path, access, m_handle, m_sizeAtOpen))
        return refusal;
    try {
        if (forWriting)
            m_writeBehind.reset(new WriteBehind(m_handle));
        else
            m_readAhead.reset(new ReadAhead(m_handle));
    } catch (...) {
        // No memory for the blocks: the file is not left open.
        native_file::Close(m_handle);
        throw;
    }
    m_fullPath = std::move(fullPath);
    m_isOpen = true;
    m_access = access;
    if (forWriting)
        BufferBlockBeingFilled(0);
    return 0;
}

size_t CStdioFile::Read(char* buffer, size_t capacity) {
    const char* data = nullptr;
    const size_t size = ReadInPlace(buffer, capacity, data);
    std::memcpy(buffer, data, size);
    return size;
}

size_t CStdioFile::ReadInPlace(char*, size_t capacity, const char*& data) {
    if (!m_readAhead)
        throw CFileException(CFileException::genericException, 0, m_fullPath);
    size_t size = 0;
    if (const long error = m_readAhead->Next(capacity, data, size))
        throw CFileException(CFileException::genericException, error, m_fullPath);
    return size;
}

void CStdioFile::Close() {
    if (!m_isOpen)
        return;
    // A file written holds exactly what was written. A file read has not shrunk below its size
    // at the open, nor below what was read from it; a file that showed no size at the open
    // (the kernel's own files, such as those under /proc) is held to nothing more.
    long flushError = 0;
    uint64_t expectedSize = 0;
    if (m_writeBehind) {
        flushError = m_writeBehind->Finish(BufferedBytes());
        expectedSize = m_writeBehind->BytesWritten();
    } else if (m_sizeAtOpen != 0) {
        expectedSize = std::max(m_sizeAtOpen, m_readAhead->BytesRead());
    }
    // Nothing runs on the file any more once these are gone.
    m_writeBehind.reset();
    m_readAhead.reset();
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
    if (!m_writeBehind)
        ThrowWriteFailure(0);
    const size_t buffered = BufferedBytes();
    const size_t handedOn = size == 0 ? buffered - buffered % kPageBytes : buffered;
    if (const long error = m_writeBehind->HandOn(handedOn, buffered - handedOn))
        ThrowWriteFailure(error);
    BufferBlockBeingFilled(buffered - handedOn);
    if (size < kWriteBufferSize) {
        std::memcpy(m_next, data, size);
        m_next += size;
        return;
    }
    if (const long error = m_writeBehind->WriteNow(data, size))
        ThrowWriteFailure(error);
}

size_t CStdioFile::BufferedBytes() const {
    return static_cast<size_t>(m_next - m_writeBehind->BlockBeingFilled());
}

void CStdioFile::BufferBlockBeingFilled(size_t kept) {
    m_next = m_writeBehind->BlockBeingFilled() + kept;
    m_end = m_writeBehind->BlockBeingFilled() + WriteBehind::kBlockBytes;
}

void CStdioFile::ThrowWriteFailure(long osError) const {
    throw CFileException(CFileException::diskFull, osError, m_fullPath);
}

#include "toolkit/files/StdioFile.h"

#include <algorithm>

#include "toolkit/files/Exceptions.h"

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
        native_file::PathUnits(fullPath) > native_file::kMaxPathUnits)
        return native_file::kErrorPathTooLong;
    const auto access = !forWriting                    ? native_file::Access::read
                        : (flags & modeCreateNew) != 0 ? native_file::Access::createNew
                                                       : native_file::Access::createOrTruncate;
    if (const long refusal = native_file::Open(path, access, m_handle, m_sizeAtOpen))
        return refusal;
    if (!forWriting) {
        if (const long error = native_file::ReadStamp(m_handle, m_stampAtOpen)) {
            native_file::Close(m_handle);
            return error;
        }
    }
    m_fullPath = std::move(fullPath);
    m_isOpen = true;
    m_forWriting = forWriting;
    m_bytesRead = 0;
    m_readSize = 0;
    m_readUsed = 0;
    m_readEnded = false;
    m_causeRaised = 0;
    return 0;
}

size_t CStdioFile::ReadInPlace(size_t capacity, const char*& data) {
    if (!m_isOpen || m_forWriting)
        Raise(CFileException::genericException, 0);
    if (m_readUsed == m_readSize) {
        if (!m_readBuffer)
            m_readBuffer.reset(new char[m_blockBytes]);
        m_readSize = 0;
        m_readUsed = 0;
        if (!m_readEnded) {
            size_t size = 0;
            const long error =
                native_file::ReadAt(m_handle, m_readBuffer.get(), m_blockBytes, m_bytesRead, size);
            if (error != 0)
                Raise(CFileException::genericException, error);
            m_readSize = size;
            m_readEnded = size < m_blockBytes;
            m_bytesRead += size;
        }
        // The file ended before the size it had at the open: another program cut it meanwhile,
        // and a join of what is left would pass for a join of the whole file. The system saw no
        // error.
        if (m_readSize == 0 && m_bytesRead < m_sizeAtOpen)
            Raise(CFileException::genericException, native_file::kErrorChangedMeanwhile);
    }
    const size_t size = std::min(capacity, m_readSize - m_readUsed);
    data = m_readBuffer.get() + m_readUsed;
    m_readUsed += size;
    return size;
}

void CStdioFile::MakeRoom() {
    if (!m_isOpen || !m_forWriting)
        Raise(CFileException::diskFull, 0);
    if (!m_writeBehind)
        m_writeBehind.reset(new WriteBehind(m_handle, m_blockBytes, m_blockCount));
    // A block with nothing in it yet has room enough.
    if (m_blockBeingFilled != nullptr && m_next != m_blockBeingFilled->bytes)
        HandOnBlockBeingFilled();
    if (m_blockBeingFilled == nullptr) {
        m_blockBeingFilled = m_writeBehind->TakeFree();
        if (m_blockBeingFilled == nullptr)
            Raise(CFileException::diskFull, m_writeBehind->Error());
        m_next = m_blockBeingFilled->bytes;
        m_end = m_next + m_blockBytes;
    }
}

void CStdioFile::Close() {
    if (!m_isOpen)
        return;
    long writeError = 0;
    uint64_t bytesWritten = 0;
    if (m_writeBehind) {
        if (m_blockBeingFilled != nullptr)
            HandOnBlockBeingFilled();
        writeError = m_writeBehind->Finish();
        bytesWritten = m_writeBehind->BytesWritten();
    }
    // Nothing runs on the file any more once it is gone.
    m_writeBehind.reset();
    long changeError = 0;
    if (m_forWriting && writeError == 0)
        changeError = native_file::CheckUnchanged(m_handle, m_fullPath, bytesWritten);
    else if (!m_forWriting && m_causeRaised == 0)
        changeError = InputChange();
    const long closeError = native_file::Close(m_handle);
    m_isOpen = false;
    // A failure already raised, such as a full disk that the last writes meet again, is not
    // reported twice.
    if ((writeError != 0 || closeError != 0) && m_causeRaised != CFileException::diskFull)
        Raise(CFileException::diskFull, writeError != 0 ? writeError : closeError);
    // Another program's change is no full disk: the generic cause, with this file's path.
    if (changeError != 0)
        Raise(CFileException::genericException, changeError);
}

// A rewrite of the same size, as an editor saving over the file makes, shows only in the time of
// its last change: what was read would then be the start of one text and the rest of another.
long CStdioFile::InputChange() const {
    native_file::ChangeStamp stamp;
    if (const long error = native_file::ReadStamp(m_handle, stamp))
        return error;
    return stamp == m_stampAtOpen ? 0 : native_file::kErrorChangedMeanwhile;
}

void CStdioFile::HandOnBlockBeingFilled() {
    m_blockBeingFilled->size = static_cast<size_t>(m_next - m_blockBeingFilled->bytes);
    m_writeBehind->HandOn(*m_blockBeingFilled);
    m_blockBeingFilled = nullptr;
    m_next = m_end = nullptr;
}

void CStdioFile::Raise(int cause, long osError) {
    m_causeRaised = cause;
    throw CFileException(cause, osError, m_fullPath);
}

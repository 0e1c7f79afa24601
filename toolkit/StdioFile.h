#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ByteStreams.h"
#include "toolkit/NativeFile.h"
#include "toolkit/ReadAhead.h"
#include "toolkit/WriteBehind.h"

class CFileException;

// A file opened for reading or for writing, without sharing. Reading hands out raw blocks, read
// ahead; writing is buffered and written behind, and what is still buffered reaches the file at
// the latest when it closes. Failures of either are raised on the caller's thread.
class CStdioFile : public ByteSource, public ByteSink {
  public:
    // modeCreateNew is this toolkit's own: it creates a file only where nothing stands yet.
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeCreate = 0x1000,
        modeCreateNew = 0x100000,
    };

    CStdioFile() = default;
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    // Closes a file that is still open; a failure there is dropped.
    virtual ~CStdioFile();

    // Flags 0 open an existing file for reading; modeCreate | modeWrite create or empty one for
    // writing, and modeCreateNew | modeWrite create one only when nothing stands under the path.
    // Only regular files are opened. Paths of 260 bytes or more, in given or in full form, are
    // refused. A refusal fills `error`, when given, with the reason: the operating system's error
    // number or a refusal number of native_file, and `path`.
    bool Open(const char* path, unsigned flags, CFileException* error = nullptr);

    // Throw CFileException (genericException) with the file's full path when reading fails.
    size_t Read(char* buffer, size_t capacity) override;
    size_t ReadInPlace(char* buffer, size_t capacity, const char*& data) override;

    // Writes what is buffered and closes; the file counts as closed even when that fails, which
    // throws CFileException (diskFull). When another program has meanwhile cut, removed or
    // replaced the file, it throws CFileException (genericException). Does nothing when the file
    // is not open.
    void Close();

    bool IsOpen() const { return m_isOpen; }
    // The size of a file opened for reading, as it was at the open.
    uint64_t SizeAtOpen() const { return m_sizeAtOpen; }
    const std::string& GetFilePath() const { return m_fullPath; }

    // Writes of this size or more go to the file at once, after what is buffered.
    static constexpr size_t kWriteBufferSize = WriteBehind::kBlockBytes;
    static constexpr size_t kPageBytes = 4096;

  private:
    // Returns 0 once the file is open, otherwise the reason of the refusal.
    long OpenFile(const char* path, unsigned flags);
    void WriteOverflow(const char* data, size_t size) override;
    // The sink's buffer is the block that m_writeBehind fills, of which `kept` bytes are taken.
    void BufferBlockBeingFilled(size_t kept);
    size_t BufferedBytes() const;
    [[noreturn]] void ThrowWriteFailure(long osError) const;

    bool m_isOpen = false;
    native_file::Access m_access = native_file::Access::read;
    native_file::Handle m_handle{};
    uint64_t m_sizeAtOpen = 0;
    std::string m_fullPath;
    // One of them while the file is open, for reading or for writing; m_next and m_end lie in
    // the block that m_writeBehind fills.
    std::unique_ptr<ReadAhead> m_readAhead;
    std::unique_ptr<WriteBehind> m_writeBehind;
};

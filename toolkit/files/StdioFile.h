#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/ByteStreams.h"
#include "toolkit/files/NativeFile.h"
#include "toolkit/files/WriteBehind.h"

class CFileException;

// A file opened for reading or for writing, without sharing. Reading hands out the blocks it
// reads on the caller's thread; writing is buffered and written behind, and what is still
// buffered reaches the file at the latest when it closes. Both start with the first bytes read
// or written. Failures of either are raised on the caller's thread, each only once: a close that
// meets a failure already raised says nothing more.
class CStdioFile : public ByteSource, public ByteSink {
  public:
    // modeCreateNew is this toolkit's own: it creates a file only where nothing stands yet.
    enum OpenFlags : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeCreate = 0x1000,
        modeCreateNew = 0x100000,
    };

    // What a read or a write moves at a time, and how many blocks a file written keeps in
    // flight: with blocks of 512 KiB the join ran faster than with 256 KiB on every input in
    // most invocations of the benchmark, and than with 1 MiB on all inputs but one. Reading
    // ahead on another thread gained less than 5% on two processors.
    static constexpr size_t kBlockBytes = 512 * 1024;
    static constexpr size_t kBlockCount = 4;

    explicit CStdioFile(size_t blockBytes = kBlockBytes, size_t blockCount = kBlockCount)
        : m_blockBytes(blockBytes), m_blockCount(blockCount) {}
    CStdioFile(const CStdioFile&) = delete;
    CStdioFile& operator=(const CStdioFile&) = delete;
    // Closes a file that is still open; a failure there is dropped.
    virtual ~CStdioFile();

    // Flags 0 open an existing file for reading; modeCreate | modeWrite create or empty one for
    // writing, and modeCreateNew | modeWrite create one only when nothing stands under the path.
    // Only regular files are opened. Paths of 260 units or more (see native_file::PathUnits), in
    // given or in full form, are refused. A refusal fills `error`, when given, with the reason: the
    // operating system's error number or a refusal number of native_file, and `path`.
    bool Open(const char* path, unsigned flags, CFileException* error = nullptr);

    // Throws CFileException (genericException) with the file's full path when reading fails, or,
    // with native_file::kErrorChangedMeanwhile, when the file ends before the size it had at the
    // open.
    size_t ReadInPlace(size_t capacity, const char*& data) override;

    // Throws CFileException (diskFull) when writing fails.
    void MakeRoom() override;

    // Writes what is buffered and closes; the file counts as closed even when that fails, which
    // throws CFileException (diskFull). When another program has meanwhile cut, removed or
    // replaced a file written, or written to a file read, it throws CFileException
    // (genericException) with native_file::kErrorChangedMeanwhile. Does nothing when the file is
    // not open.
    void Close();

    bool IsOpen() const { return m_isOpen; }
    // The size of a file opened for reading, as it was at the open.
    uint64_t SizeAtOpen() const { return m_sizeAtOpen; }
    const std::string& GetFilePath() const { return m_fullPath; }

  private:
    // Returns 0 once the file is open, otherwise the reason of the refusal.
    long OpenFile(const char* path, unsigned flags);
    // For a file read: 0 when nobody wrote it since the open, otherwise why it counts as changed.
    long InputChange() const;
    void HandOnBlockBeingFilled();
    // Throws CFileException with this file's path, and remembers its cause.
    [[noreturn]] void Raise(int cause, long osError);

    const size_t m_blockBytes;
    const size_t m_blockCount;
    bool m_isOpen = false;
    bool m_forWriting = false;
    native_file::Handle m_handle{};
    std::string m_fullPath;
    uint64_t m_sizeAtOpen = 0;
    // For a file read: its last change as the system told it at the open.
    native_file::ChangeStamp m_stampAtOpen;
    uint64_t m_bytesRead = 0;
    // The cause of a failure raised since the open: a close does not raise it again.
    int m_causeRaised = 0;
    // Made with the first read. Of the m_readSize bytes read into it last, the first
    // m_readUsed are handed out.
    std::unique_ptr<char[]> m_readBuffer;
    size_t m_readSize = 0;
    size_t m_readUsed = 0;
    // A read came back short: the file has ended, and nothing more is read.
    bool m_readEnded = false;
    // Made with the first write; m_next and m_end lie in m_blockBeingFilled, when there is one.
    std::unique_ptr<WriteBehind> m_writeBehind;
    BlockPipe::Block* m_blockBeingFilled = nullptr;
};

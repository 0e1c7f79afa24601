#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/ByteStreams.h"
#include "toolkit/NativeFile.h"

// A file opened for reading or for writing, without sharing. Reading hands out raw blocks;
// writing is buffered, and what is still buffered reaches the file at the latest when it closes.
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
    // refused.
    bool Open(const char* path, unsigned flags);

    // Throws CFileException (genericException) with the file's full path when reading fails.
    size_t Read(char* buffer, size_t capacity) override;

    // Writes what is buffered and closes; the file counts as closed even when that fails, which
    // throws CFileException (diskFull). When another program has meanwhile cut, removed or
    // replaced the file, it throws CFileException (genericException). Does nothing when the file
    // is not open.
    void Close();

    bool IsOpen() const { return m_isOpen; }
    const std::string& GetFilePath() const { return m_fullPath; }

    static constexpr size_t kWriteBufferSize = 256 * 1024;
    static constexpr size_t kPageBytes = 4096;

  private:
    void WriteOverflow(const char* data, size_t size) override;
    // Writes the buffer out in whole multiples of `unit` bytes; the rest, and bytes that could
    // not be written, stay buffered.
    long FlushBuffer(size_t unit = 1);
    [[noreturn]] void ThrowWriteFailure(long osError) const;

    // Open for writing: m_next and m_end lie in m_writeBuffer.
    bool IsWriting() const { return m_isOpen && m_access != native_file::Access::read; }

    bool m_isOpen = false;
    native_file::Access m_access = native_file::Access::read;
    native_file::Handle m_handle{};
    uint64_t m_sizeAtOpen = 0;
    uint64_t m_bytesMoved = 0;  // read from the file, or written to it, since the open
    std::string m_fullPath;
    std::unique_ptr<char[]> m_writeBuffer;
};

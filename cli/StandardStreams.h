#pragma once

#include <cstddef>
#include <memory>

#include "core/ByteStreams.h"

// A failure to read standard input or to write standard output during a join.
struct StreamFailure {
    enum Stream { input, output } stream;
    long osError;
};

// Standard input as the join's source, read a buffer at a time. Throws StreamFailure when
// reading fails.
class StandardInput : public ByteSource {
  public:
    StandardInput();
    size_t ReadInPlace(size_t capacity, const char*& data) override;

  private:
    static constexpr size_t kBufferBytes = 256 * 1024;
    std::unique_ptr<char[]> m_buffer;
};

// Standard output as the join's sink, written a buffer at a time. Throws StreamFailure when
// writing fails.
class StandardOutput : public ByteSink {
  public:
    StandardOutput();
    // Writes what is still buffered.
    void Flush();
    void MakeRoom() override { Flush(); }

  private:
    static constexpr size_t kBufferBytes = 256 * 1024;
    std::unique_ptr<char[]> m_buffer;
};

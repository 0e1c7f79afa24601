#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/ByteStreams.h"
#include "core/GroupRule.h"
#include "core/SpanJoiner.h"

// Turns input bytes into joined output as they arrive, block by block, so that a join
// needs the same memory whatever the size of the input or the length of its lines.
class LineJoiner {
  public:
    LineJoiner(ByteSink& output,
               int32_t groupSize,
               const SpanJoinVariant& variant = FastestSpanJoinVariant());

    // Takes the next bytes of the input. Returns false once the end-of-text byte has been
    // seen; nothing after it is taken.
    bool Feed(const char* data, size_t size);

    // Marks the end of the input.
    void Finish();

  private:
    // Returns false at the end-of-text byte.
    bool JoinSpan(const char* data, size_t size, size_t& consumed);
    void EndLine();

    ByteSink& m_output;
    const GroupRule m_groupRule;
    const SpanJoinVariant& m_variant;
    // The group count and whether the current line has a byte yet, a held CR included.
    JoinProgress m_progress;
    // The last block ended in CR: whether it ends the line depends on the next byte.
    bool m_crHeld = false;
    // The end-of-text byte has been seen.
    bool m_textEnded = false;
    // Takes the output when the sink's buffer is too small to be written into directly.
    std::unique_ptr<char[]> m_staging;
};

constexpr size_t kJoinBlockSize = 256 * 1024;

// Joins every `groupSize` lines of `input` into one line of `output`, taking at most
// `blockSize` bytes of the input at a time: a UTF-16 text with its byte-order mark in 16-bit
// units, any other byte by byte (TextJoiner).
void JoinLines(ByteSource& input,
               ByteSink& output,
               int32_t groupSize,
               size_t blockSize = kJoinBlockSize,
               const SpanJoinVariant& variant = FastestSpanJoinVariant());

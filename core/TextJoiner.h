#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/ByteStreams.h"
#include "core/LineJoiner.h"
#include "core/SpanJoiner.h"
#include "core/Utf16LineJoiner.h"
#include "core/Utf16SpanJoiner.h"

// Joins a text in the units that its first two bytes name: after a UTF-16 byte-order mark, FF FE
// or FE FF, in 16-bit units of that byte order, the mark written once ahead of them; every other
// text byte by byte, a UTF-8 mark included.
class TextJoiner {
  public:
    TextJoiner(ByteSink& output,
               int32_t groupSize,
               const SpanJoinVariant& spanVariant = FastestSpanJoinVariant(),
               const Utf16SpanJoinVariant& utf16Variant = FastestUtf16SpanJoinVariant());

    // Takes the next bytes of the input. Returns false once the end of the text has been seen;
    // nothing after it is taken.
    bool Feed(const char* data, size_t size);

    // Marks the end of the input.
    void Finish();

  private:
    // Starts the join that the first bytes call for and hands them to it; returns what that
    // join's Feed returns.
    bool StartJoin();

    ByteSink& m_output;
    const int32_t m_groupSize;
    const SpanJoinVariant& m_spanVariant;
    const Utf16SpanJoinVariant& m_utf16Variant;
    // The first bytes of the input, held until there are two or the input ends.
    char m_head[2] = {0, 0};
    size_t m_headSize = 0;
    // At most one of them, from the point where the kind of text is known.
    std::optional<LineJoiner> m_byteJoiner;
    std::optional<Utf16LineJoiner> m_utf16Joiner;
};

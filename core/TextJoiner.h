#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "core/ByteStreams.h"
#include "core/JoinVariant.h"
#include "core/LineJoiner.h"
#include "core/TextUnit.h"

// Joins a text in the units that its first two bytes name: after a UTF-16 byte-order mark, FF FE
// or FE FF, in 16-bit units of that byte order, the mark written once ahead of them; every other
// text byte by byte, a UTF-8 mark included.
class TextJoiner {
  public:
    TextJoiner(ByteSink& output,
               int32_t groupSize,
               const JoinVariant& variant = FastestJoinVariant());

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
    const JoinVariant& m_variant;
    // The first bytes of the input, held until there are two or the input ends.
    char m_head[2] = {0, 0};
    size_t m_headSize = 0;
    // The join, from the point where the kind of text is known.
    std::optional<std::variant<LineJoiner<ByteUnit>,
                               LineJoiner<Utf16Unit<Utf16ByteOrder::littleEndian>>,
                               LineJoiner<Utf16Unit<Utf16ByteOrder::bigEndian>>>>
        m_joiner;
};

constexpr size_t kJoinBlockSize = 256 * 1024;

// Joins every `groupSize` lines of `input` into one line of `output`, taking at most
// `blockSize` bytes of the input at a time, in the units that the text's start names
// (TextJoiner).
void JoinLines(ByteSource& input,
               ByteSink& output,
               int32_t groupSize,
               size_t blockSize = kJoinBlockSize,
               const JoinVariant& variant = FastestJoinVariant());

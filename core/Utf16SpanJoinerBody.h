// The join of one stretch of UTF-16 units, shared by every variant. Each variant's source file
// defines UTF16_SPAN_JOINER_TARGET (the instruction set its functions are built for) and a chunk
// type, includes this file once and points its variant at JoinUtf16SpanWith for that type.
// Everything here has internal linkage, so that the linker never takes code built for one
// instruction set for another's.
//
// The chunk type works on kBytes input bytes, made for one byte order, with a 32-bit mask that
// has one bit per unit, at the unit's first byte:
//   explicit Chunk(Utf16ByteOrder order);
//   uint32_t Stops(const char* bytes) const;   the units U+000A and U+001A
//   Utf16ChunkMasks Classify(const char* bytes) const;  U+000A, U+000D and U+001A, one mask
//       each; of the U+000Ds only those right before a U+000A matter
//   static void Copy(char* to, const char* from);  copies kBytes bytes

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/BitScan.h"
#include "core/GroupRule.h"
#include "core/Utf16SpanJoiner.h"
#include "core/Utf16Units.h"

#ifndef UTF16_SPAN_JOINER_TARGET
#error "UTF16_SPAN_JOINER_TARGET must name the variant's instruction set"
#endif

namespace {

struct Utf16ChunkMasks {
    uint32_t lineFeeds;
    uint32_t carriageReturns;
    uint32_t endsOfText;
};

// Copies whole chunks and writes each line end in place: the units of a line are copied with
// whole-chunk stores that may run past the line's end, and what follows overwrites the excess.
template <class Chunk>
class Utf16SpanJoiner {
  public:
    UTF16_SPAN_JOINER_TARGET Utf16SpanJoiner(const char* input,
                                             char* output,
                                             GroupRule groupRule,
                                             Utf16ByteOrder order,
                                             const Utf16JoinProgress& progress)
        : m_chunk(order),
          m_layout(order),
          m_input(input),
          m_out(output),
          m_groupRule(groupRule),
          m_linesInGroup(progress.linesInGroup) {
        m_layout.Store(m_comma, ',');
        m_layout.Store(m_comma + 2, '\0');
        m_layout.Store(m_crLf, '\r');
        m_layout.Store(m_crLf + 2, '\n');
    }

    // Joins the chunk of input at byte `offset`, read from `bytes`, of which the bytes before
    // `chunkEnd` belong to the input. Returns false at U+001A, whose offset then is in
    // `*endOfText`; the units before it are written.
    UTF16_SPAN_JOINER_TARGET __attribute__((always_inline)) bool Step(const char* bytes,
                                                                      size_t offset,
                                                                      size_t chunkEnd,
                                                                      size_t* endOfText) {
        uint32_t stops = m_chunk.Stops(bytes);
        if (stops == 0) {
            Chunk::Copy(m_out, bytes);
            m_out += chunkEnd - offset;
            return true;
        }
        const Utf16ChunkMasks masks = m_chunk.Classify(bytes);
        // LF bits whose unit follows a CR: that CR, already written, belongs to the line end.
        uint32_t crBeforeLf = (masks.carriageReturns << 2) & masks.lineFeeds;
        if ((masks.lineFeeds & 1) != 0 && offset != 0 && m_layout.Is(m_input + offset - 2, '\r'))
            crBeforeLf |= 1;
        size_t unwritten = offset;
        do {
            const unsigned bit = LowestBit(stops);
            const size_t at = offset + bit;
            Chunk::Copy(m_out, bytes + (unwritten - offset));
            m_out += at - unwritten;
            if ((masks.endsOfText >> bit) & 1) {
                *endOfText = at;
                return false;
            }
            m_out -= 2 * ((crBeforeLf >> bit) & 1);
            EndLine();
            unwritten = at + 2;
            m_lineStart = unwritten;
            m_sawLineEnd = true;
            stops &= stops - 1;
        } while (stops != 0);
        Chunk::Copy(m_out, bytes + (unwritten - offset));
        m_out += chunkEnd - unwritten;
        return true;
    }

    // Leaves a CR at the end of what was taken to the next call, since an LF may follow it.
    UTF16_SPAN_JOINER_TARGET size_t StopBefore(size_t offset) {
        if (offset != 0 && m_layout.Is(m_input + offset - 2, '\r')) {
            m_out -= 2;
            offset -= 2;
        }
        return offset;
    }

    UTF16_SPAN_JOINER_TARGET Utf16SpanResult Finish(size_t consumed,
                                                    bool textEnded,
                                                    char* output,
                                                    Utf16JoinProgress& progress) const {
        progress.linesInGroup = m_linesInGroup;
        if (m_sawLineEnd)
            progress.lineStarted = consumed > m_lineStart;
        else if (consumed != 0)
            progress.lineStarted = true;
        return {consumed, static_cast<size_t>(m_out - output), textEnded};
    }

    char* Out() const { return m_out; }

  private:
    // The line end that the group rule gives in bytes, stored as units: four bytes, of which a
    // "," takes the first two.
    UTF16_SPAN_JOINER_TARGET __attribute__((always_inline)) void EndLine() {
        char bytes[2];
        const bool groupDone = m_groupRule.EndLine(bytes, m_linesInGroup) == bytes + 2;
        std::memcpy(m_out, groupDone ? m_crLf : m_comma, 4);
        m_out += groupDone ? 4 : 2;
    }

    const Chunk m_chunk;
    const Utf16Layout m_layout;
    const char* const m_input;
    char* m_out;  // next output byte; what lies beyond it is scratch
    const GroupRule m_groupRule;
    int32_t m_linesInGroup;
    size_t m_lineStart = 0;     // input offset where the current line starts
    bool m_sawLineEnd = false;  // a line ended within this stretch of input
    char m_comma[4];            // "," as a unit, then scratch
    char m_crLf[4];             // CR LF as units
};

template <class Chunk>
UTF16_SPAN_JOINER_TARGET Utf16SpanResult JoinUtf16SpanWith(const char* input,
                                                           size_t size,
                                                           char* output,
                                                           size_t outputRoom,
                                                           GroupRule groupRule,
                                                           Utf16ByteOrder order,
                                                           Utf16JoinProgress& progress) {
    constexpr size_t kChunkBytes = Chunk::kBytes;
    // One chunk writes at most two bytes per input byte, and its stores reach one chunk further.
    constexpr size_t kChunkOutputReach = 3 * kChunkBytes;
    static_assert(kMinUtf16JoinOutputRoom >= kChunkOutputReach, "the first chunk must always fit");
    const char* const outputLimit = output + outputRoom - kChunkOutputReach;
    Utf16SpanJoiner<Chunk> joiner(input, output, groupRule, order, progress);
    size_t endOfText = 0;

    // Chunks read from the input itself as long as a copy from inside them stays inside it.
    size_t offset = 0;
    for (; size - offset >= 2 * kChunkBytes; offset += kChunkBytes) {
        if (joiner.Out() > outputLimit)
            return joiner.Finish(joiner.StopBefore(offset), false, output, progress);
        if (!joiner.Step(input + offset, offset, offset + kChunkBytes, &endOfText))
            return joiner.Finish(endOfText, true, output, progress);
    }

    // The last bytes are read from a copy with room for whole-chunk reads behind them; its zero
    // units stop nothing.
    char rest[3 * kChunkBytes];
    const size_t restStart = offset;
    std::memcpy(rest, input + restStart, size - restStart);
    std::memset(rest + (size - restStart), 0, sizeof rest - (size - restStart));
    for (; offset < size; offset += kChunkBytes) {
        if (joiner.Out() > outputLimit)
            return joiner.Finish(joiner.StopBefore(offset), false, output, progress);
        const size_t chunkEnd = size - offset < kChunkBytes ? size : offset + kChunkBytes;
        if (!joiner.Step(rest + (offset - restStart), offset, chunkEnd, &endOfText))
            return joiner.Finish(endOfText, true, output, progress);
    }
    return joiner.Finish(size, false, output, progress);
}

}  // namespace

// The join of one stretch of input, shared by every variant. Each variant's source file defines
// SPAN_JOINER_TARGET (the instruction set its functions are built for) and a chunk type,
// includes this file once and points its variant at JoinSpanWith for that type. Everything here has
// internal linkage, so that the linker never takes code built for one instruction set for
// another's.
//
// The chunk type works on kBytes input bytes, with a Mask type of as many bits, and has three
// static functions:
//   Mask Stops(const char* bytes);           bit i set when byte i is LF or the end-of-text byte
//   ChunkMasks<Mask> Classify(const char* bytes);  LF, CR and end-of-text bytes, one mask
//       each; of the CRs only those right before an LF matter
//   void Copy(char* to, const char* from);   copies kBytes bytes

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/BitScan.h"
#include "core/GroupRule.h"
#include "core/SpanJoiner.h"

#ifndef SPAN_JOINER_TARGET
#error "SPAN_JOINER_TARGET must name the variant's instruction set"
#endif

namespace {

template <class Mask>
struct ChunkMasks {
    Mask lineFeeds;
    Mask carriageReturns;
    Mask endsOfText;
};

// Copies whole chunks and writes each line end in place: the bytes of a line are copied with
// whole-chunk stores that may run past the line's end, and what follows overwrites the excess.
template <class Chunk>
class SpanJoiner {
  public:
    SPAN_JOINER_TARGET SpanJoiner(const char* input,
                                  char* output,
                                  GroupRule groupRule,
                                  const JoinProgress& progress)
        : m_input(input),
          m_out(output),
          m_groupRule(groupRule),
          m_linesInGroup(progress.linesInGroup) {}

    // Joins the chunk of input at `offset`, read from `bytes`, of which the bytes before
    // `chunkEnd` belong to the input. Returns false at an end-of-text byte, whose offset then
    // is in `*endOfText`; the bytes before it are written.
    SPAN_JOINER_TARGET __attribute__((always_inline)) bool Step(const char* bytes,
                                                                size_t offset,
                                                                size_t chunkEnd,
                                                                size_t* endOfText) {
        using Mask = typename Chunk::Mask;
        Mask stops = Chunk::Stops(bytes);
        if (stops == 0) {
            Chunk::Copy(m_out, bytes);
            m_out += chunkEnd - offset;
            return true;
        }
        const ChunkMasks<Mask> masks = Chunk::Classify(bytes);
        // LF bits whose byte follows a CR: that CR, already written, belongs to the line end.
        Mask crBeforeLf = (masks.carriageReturns << 1) & masks.lineFeeds;
        if ((masks.lineFeeds & 1) != 0 && offset != 0 && m_input[offset - 1] == '\r')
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
            m_out -= (crBeforeLf >> bit) & 1;
            m_out = m_groupRule.EndLine(m_out, m_linesInGroup);
            unwritten = at + 1;
            m_lineStart = unwritten;
            m_sawLineEnd = true;
            stops &= stops - 1;
        } while (stops != 0);
        Chunk::Copy(m_out, bytes + (unwritten - offset));
        m_out += chunkEnd - unwritten;
        return true;
    }

    // Leaves a CR at the end of what was taken to the next call, since an LF may follow it.
    SPAN_JOINER_TARGET size_t StopBefore(size_t offset) {
        if (offset != 0 && m_input[offset - 1] == '\r') {
            --m_out;
            --offset;
        }
        return offset;
    }

    SPAN_JOINER_TARGET JoinSpanResult Finish(size_t consumed,
                                             bool textEnded,
                                             char* output,
                                             JoinProgress& progress) const {
        progress.linesInGroup = m_linesInGroup;
        if (m_sawLineEnd)
            progress.lineStarted = consumed > m_lineStart;
        else if (consumed != 0)
            progress.lineStarted = true;
        return {consumed, static_cast<size_t>(m_out - output), textEnded};
    }

    char* Out() const { return m_out; }

  private:
    const char* const m_input;
    char* m_out;  // next output byte; what lies beyond it is scratch
    const GroupRule m_groupRule;
    int32_t m_linesInGroup;
    size_t m_lineStart = 0;     // input offset where the current line starts
    bool m_sawLineEnd = false;  // a line ended within this stretch of input
};

template <class Chunk>
SPAN_JOINER_TARGET JoinSpanResult JoinSpanWith(const char* input,
                                               size_t size,
                                               char* output,
                                               size_t outputRoom,
                                               GroupRule groupRule,
                                               JoinProgress& progress) {
    constexpr size_t kChunkBytes = Chunk::kBytes;
    // One chunk writes at most two bytes per input byte, and its stores reach one chunk further.
    constexpr size_t kChunkOutputReach = 3 * kChunkBytes;
    static_assert(kMinJoinOutputRoom >= kChunkOutputReach, "the first chunk must always fit");
    const char* const outputLimit = output + outputRoom - kChunkOutputReach;
    SpanJoiner<Chunk> joiner(input, output, groupRule, progress);
    size_t endOfText = 0;

    // Chunks read from the input itself as long as a copy from inside them stays inside it.
    size_t offset = 0;
    for (; size - offset >= 2 * kChunkBytes; offset += kChunkBytes) {
        if (joiner.Out() > outputLimit)
            return joiner.Finish(joiner.StopBefore(offset), false, output, progress);
        if (!joiner.Step(input + offset, offset, offset + kChunkBytes, &endOfText))
            return joiner.Finish(endOfText, true, output, progress);
    }

    // The last bytes are read from a copy with room for whole-chunk reads behind them.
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

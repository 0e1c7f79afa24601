// The branch-free join of one stretch of bytes, with compress: each chunk of input becomes masks
// of its LF, CR and end-of-text bytes, the group ends are picked out of the LFs by the running
// count, and the chunk is rewritten whole. For processors that leave bytes out and put bytes in
// with one instruction each; elsewhere the line-by-line join (core/LineByLineJoin.h) is faster.
// A variant's source file defines JOIN_TARGET (the instruction set its functions are built for)
// and a chunk type, includes this file once and joins with JoinByCompress for that type.
// Everything here has internal linkage, so that the linker never takes code built for one
// instruction set for another's.
//
// The chunk type works on kBytes input bytes, with a Mask type of as many bits, and has these
// static functions:
//   Mask Stops(const char* bytes);                  one bit per LF or end-of-text byte
//   Mask LineFeeds(const char* bytes), CarriageReturns(...), EndsOfText(...);
//                                                   one bit per LF, CR, end-of-text byte
//   void Copy(char* to, const char* from);          copies kBytes bytes
//   unsigned Count(Mask mask);                      the bits set
//   Mask Deposit(Mask pattern, Mask mask);          the i-th set bit of `mask` for each bit i of
//                                                   `pattern` (pdep)
//   size_t Rewrite(char* to, const char* from, Mask lineFeeds, Mask groupEnds,
//                  Mask crsBeforeLf);
//       writes the kBytes bytes at `from` with each CR of `crsBeforeLf` left out, each LF of
//       `groupEnds` as CR LF and every other LF as ","; returns the bytes written, and may store
//       up to 2 * kBytes bytes beyond them.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/BitScan.h"
#include "core/ClaimForWriting.h"
#include "core/GroupRule.h"
#include "core/JoinVariant.h"

#ifndef JOIN_TARGET
#error "JOIN_TARGET must name the variant's instruction set"
#endif

namespace {

template <class Chunk>
class CompressJoiner {
    using Mask = typename Chunk::Mask;
    static constexpr unsigned kBits = Chunk::kBytes;
    static_assert(sizeof(Mask) * 8 == kBits, "one mask bit per byte of a chunk");

  public:
    // What n lines add to the lines of a group, for n up to a chunk's.
    struct LinesIntoGroup {
        uint8_t modulo[kBits + 1];
    };

    JOIN_TARGET CompressJoiner(const char* input,
                               char* output,
                               GroupRule groupRule,
                               const JoinProgress& progress,
                               LinesIntoGroup& linesIntoGroup)
        : m_input(input),
          m_out(output),
          m_linesPerGroup(static_cast<uint32_t>(groupRule.LinesPerGroup())),
          m_groupEndPattern(GroupEndPattern(m_linesPerGroup)),
          m_linesIntoGroup(linesIntoGroup.modulo),
          m_linesBeforeGroupEnd(m_linesPerGroup != 0
                                    ? m_linesPerGroup - 1 -
                                          static_cast<uint32_t>(progress.linesInGroup)
                                    : kNoGroupEnd) {
        uint32_t modulo = 0;
        for (uint8_t& lines : linesIntoGroup.modulo) {
            lines = static_cast<uint8_t>(modulo);
            modulo = modulo + 1 == m_linesPerGroup ? 0 : modulo + 1;
        }
    }

    // Joins the whole chunk of input at `bytes` unless it holds an end-of-text byte: then it
    // returns false and does nothing. Where lines are long, most chunks hold no line end, and
    // the processor runs through their copies faster when they are laid out first.
    template <bool kLinesAreLong>
    JOIN_TARGET __attribute__((always_inline)) bool Step(const char* bytes) {
        const Mask stops = Chunk::Stops(bytes);
        if (__builtin_expect(stops == 0, kLinesAreLong)) {
            Chunk::Copy(m_out, bytes);
            m_out += kBits;
            return true;
        }
        const Mask lineFeeds = Chunk::LineFeeds(bytes);
        if (lineFeeds != stops)
            return false;
        Join(bytes, lineFeeds, kBits);
        return true;
    }

    // Joins the chunk of input at `offset`, read from `bytes`, of which the first `size` bytes
    // belong to the input and the rest are 0; the byte before `bytes` is the one before it in
    // the input, or 0 at the start. Returns false at an end-of-text byte, whose
    // offset then is in `*endOfText`; the bytes before it are written.
    JOIN_TARGET __attribute__((always_inline)) bool StepToEnd(const char* bytes,
                                                              size_t offset,
                                                              size_t size,
                                                              size_t* endOfText) {
        const Mask endsOfText = Chunk::EndsOfText(bytes);
        if (endsOfText == 0) {
            Join(bytes, Chunk::LineFeeds(bytes), size);
            return true;
        }
        // The first end-of-text byte ends the input as if the file stopped there.
        const unsigned end = LowestBit(endsOfText);
        Join(bytes, Chunk::LineFeeds(bytes) & ((Mask{1} << end) - 1), end);
        *endOfText = offset + end;
        return false;
    }

    // Leaves a CR at the end of what was taken to the next call, since an LF may follow it. A
    // CR that ends a chunk is always its last byte written.
    JOIN_TARGET __attribute__((always_inline)) size_t StopBefore(size_t offset) {
        if (offset != 0 && m_input[offset - 1] == '\r') {
            --m_out;
            --offset;
        }
        return offset;
    }

    JOIN_TARGET __attribute__((always_inline)) JoinSpanResult Finish(size_t consumed,
                                                                     bool textEnded,
                                                                     char* output,
                                                                     JoinProgress& progress) const {
        if (m_linesPerGroup != 0) {
            progress.linesInGroup =
                static_cast<int32_t>(m_linesPerGroup - 1 - m_linesBeforeGroupEnd);
        }
        // The current line has started when anything but its LF was taken last.
        if (consumed != 0)
            progress.lineStarted = m_input[consumed - 1] != '\n';
        return {consumed, static_cast<size_t>(m_out - output), textEnded};
    }

    char* Out() const { return m_out; }

  private:
    // Joins the first `size` bytes of the chunk, whose LFs are `lineFeeds`.
    JOIN_TARGET __attribute__((always_inline)) void Join(const char* bytes,
                                                         Mask lineFeeds,
                                                         size_t size) {
        if (lineFeeds == 0) {
            Chunk::Copy(m_out, bytes);
            m_out += size;
            return;
        }
        // The CR of CR LF belongs to the line end, also one that ended the chunk before and is
        // written already. Read one byte early, the CRs line up with the LFs after them, so no
        // chunk waits for the one before to say how it ended.
        char* const out = m_out - (lineFeeds & (bytes[-1] == '\r'));
        const Mask crsBeforeLf = Chunk::CarriageReturns(bytes) & (lineFeeds >> 1);
        const Mask groupEnds = GroupEnds(lineFeeds);
        m_out =
            out + Chunk::Rewrite(out, bytes, lineFeeds, groupEnds, crsBeforeLf) - (kBits - size);
    }

    // Bits at every multiple of the group size below kBits: the ranks among a chunk's LFs
    // of the group ends when the first LF ends a group. None when lines are not counted.
    JOIN_TARGET static Mask GroupEndPattern(uint32_t linesPerGroup) {
        Mask pattern = 0;
        for (uint32_t rank = 0; linesPerGroup != 0 && rank < kBits; rank += linesPerGroup)
            pattern |= Mask{1} << rank;
        return pattern;
    }

    // Picks out the LFs that complete a group and counts the lines into it. The count that the
    // next chunk needs comes from the one before by a subtraction, not through the group ends,
    // so that chunks wait little for each other; whether a group ends in a chunk is as good as
    // random, so nothing here branches on it.
    JOIN_TARGET __attribute__((always_inline)) Mask GroupEnds(Mask lineFeeds) {
        const Mask pattern =
            m_linesBeforeGroupEnd < kBits ? m_groupEndPattern << m_linesBeforeGroupEnd : 0;
        const uint32_t lines = m_linesIntoGroup[Chunk::Count(lineFeeds)];
        const uint32_t before = m_linesBeforeGroupEnd - lines;
        m_linesBeforeGroupEnd = m_linesBeforeGroupEnd < lines ? before + m_linesPerGroup : before;
        return Chunk::Deposit(pattern, lineFeeds);
    }

    // Far beyond any chunk, for lines that are not counted into groups: it counts down from
    // there without ever reaching a chunk, and no group end is picked then anyway.
    static constexpr uint32_t kNoGroupEnd = ~uint32_t{0} >> 1;

    const char* const m_input;
    char* m_out;                     // next output byte; what lies beyond it is scratch
    const uint32_t m_linesPerGroup;  // 0 when lines are not counted
    const Mask m_groupEndPattern;
    const uint8_t* const m_linesIntoGroup;  // modulo m_linesPerGroup; n itself when not counted
    // The lines still to come before the one that completes the group, below m_linesPerGroup.
    uint32_t m_linesBeforeGroupEnd;
};

// Joins the input from `offset` to `end`, at most a chunk, read from a copy padded with zeros to
// a whole chunk, with the input byte before it, or 0 at the start, so that an LF first in the
// input takes no CR from before it.
template <class Chunk>
JOIN_TARGET inline __attribute__((always_inline)) bool JoinFromCopy(CompressJoiner<Chunk>& joiner,
                                                                    const char* input,
                                                                    size_t offset,
                                                                    size_t end,
                                                                    size_t* endOfText) {
    char copy[1 + Chunk::kBytes] = {};
    copy[0] = offset != 0 ? input[offset - 1] : '\0';
    std::memcpy(copy + 1, input + offset, end - offset);
    return joiner.StepToEnd(copy + 1, offset, end - offset, endOfText);
}

// With kLinesAreLong for text whose lines are longer than a few chunks.
template <class Chunk, bool kLinesAreLong = false>
JOIN_TARGET JoinSpanResult JoinByCompress(const char* input,
                                          size_t size,
                                          char* output,
                                          size_t outputRoom,
                                          GroupRule groupRule,
                                          JoinProgress& progress) {
    constexpr size_t kChunkBytes = Chunk::kBytes;
    // A chunk writes at most two bytes per input byte, and its stores reach as far again.
    constexpr size_t kChunkOutput = 2 * kChunkBytes;
    constexpr size_t kClaimAhead = 2048;
    static_assert(kMinJoinOutputRoom >= 2 * kChunkOutput, "the first chunk must always fit");
    const char* const outputLimit = output + outputRoom - 2 * kChunkOutput;
    typename CompressJoiner<Chunk>::LinesIntoGroup linesIntoGroup;
    CompressJoiner<Chunk> joiner(input, output, groupRule, progress, linesIntoGroup);
    size_t endOfText = 0;
    if (size == 0)
        return joiner.Finish(0, false, output, progress);

    // The first chunk and the last bytes are read from copies; every other chunk has its byte
    // before it in the input.
    size_t offset = size < kChunkBytes ? size : kChunkBytes;
    if (!JoinFromCopy(joiner, input, 0, offset, &endOfText))
        return joiner.Finish(endOfText, true, output, progress);

    const size_t wholeChunksEnd = size - size % kChunkBytes;
    while (offset < wholeChunksEnd) {
        if (joiner.Out() > outputLimit)
            return joiner.Finish(joiner.StopBefore(offset), false, output, progress);
        // As many chunks as surely fit are joined without looking at the room.
        const size_t fitting = static_cast<size_t>(outputLimit - joiner.Out()) / kChunkOutput + 1;
        const size_t end = wholeChunksEnd - offset > fitting * kChunkBytes
                               ? offset + fitting * kChunkBytes
                               : wholeChunksEnd;
        const char* const chunksEnd = input + end;
        for (const char* chunk = input + offset; chunk < chunksEnd; chunk += kChunkBytes) {
            // One cache line a chunk, this far ahead of the stores; the processor has
            // PREFETCHW wherever these joins are chosen.
            ClaimForWriting(joiner.Out() + kClaimAhead, 1);
            if (!joiner.template Step<kLinesAreLong>(chunk)) {
                joiner.StepToEnd(chunk, static_cast<size_t>(chunk - input), kChunkBytes,
                                 &endOfText);
                return joiner.Finish(endOfText, true, output, progress);
            }
        }
        offset = end;
    }

    if (offset < size) {
        if (joiner.Out() > outputLimit)
            return joiner.Finish(joiner.StopBefore(offset), false, output, progress);
        if (!JoinFromCopy(joiner, input, offset, size, &endOfText))
            return joiner.Finish(endOfText, true, output, progress);
    }
    return joiner.Finish(size, false, output, progress);
}

}  // namespace

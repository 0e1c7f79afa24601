// The line-by-line join of one stretch of input, for the variants without a compress
// instruction, of bytes and of UTF-16 units alike. Each variant's source file defines JOIN_TARGET
// (the instruction set its functions are built for) and chunk types, includes this file once and
// points its variant at JoinLineByLine for them. Everything here has internal linkage, so that
// the linker never takes code built for one instruction set for another's.
//
// The chunk type works on kBytes input bytes, with a Mask type of as many bits, copies them in
// stores of kCopyStoreBytes, and has three static functions:
//   Mask Stops(const char* bytes);           bit i set when a unit starting at byte i is LF or
//                                            the end-of-text character
//   unsigned Count(Mask mask);               the bits set
//   void Copy(char* to, const char* from);   copies kBytes bytes
// and says with kCountsInOneInstruction whether Count is one instruction (POPCNT); where it is
// not, the first line ends of a chunk are counted as they are found. The unit is a TextUnit.

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/BitScan.h"
#include "core/ClaimForWriting.h"
#include "core/GroupRule.h"
#include "core/JoinVariant.h"
#include "core/StopList.h"
#include "core/TextUnit.h"

#ifndef JOIN_TARGET
#error "JOIN_TARGET must name the variant's instruction set"
#endif

namespace {

// Copies whole chunks and writes each line end in place: the bytes of a line are copied with
// whole-chunk stores that may run past the line's end, and what follows overwrites the excess.
// The input is taken a block of chunks at a time: first the offsets of all its line ends are
// listed, then its lines are written, so that the loop over the lines runs on through the
// block, where a loop over each chunk's few line ends would leave at a different count each
// time and the processor mispredict it.
template <class Chunk, class Unit>
class LineByLineJoiner {
    using Mask = typename Chunk::Mask;
    static constexpr size_t kChunkBytes = Chunk::kBytes;
    static constexpr size_t kUnitBytes = Unit::kBytes;
    static_assert(sizeof(Mask) * 8 == kChunkBytes, "one mask bit per byte of a chunk");

  public:
    // The loop over a block's lines leaves once per block, mispredicted: blocks of 1 KiB ran
    // faster than of 512 bytes or 2 KiB, with chunks of 32 bytes as of 64.
    static constexpr size_t kBlockBytes = 1024;
    static_assert(kBlockBytes % kChunkBytes == 0, "whole chunks to a block");
    // A line is copied this much at first, whatever the chunk's size, so that lines up to this
    // long take no branch on their length; reads and stores reach as far past the line.
    static constexpr size_t kLineCopyBytes = kChunkBytes < 64 ? 64 : kChunkBytes;

    JOIN_TARGET LineByLineJoiner(const char* input,
                                 char* output,
                                 GroupRule groupRule,
                                 const JoinProgress& progress)
        : m_input(input),
          m_out(output),
          m_linesPerGroup(groupRule.LinesPerGroup()),
          m_linesInGroup(progress.linesInGroup) {}

    // Joins the input from `offset` to `end`, at most a block, read from `bytes`, which holds
    // it from `offset` on, with the unit before it, and can be read kLineCopyBytes past `end`.
    // Returns false at the end-of-text character, whose offset then is in `*endOfText`; the
    // units before it are written.
    JOIN_TARGET bool JoinBlock(const char* bytes, size_t offset, size_t end, size_t* endOfText) {
        // The next block's output, claimed while this one is joined.
        if (m_claimsOutputAhead)
            ClaimForWriting(m_out + kBlockBytes, kBlockBytes);
        const size_t size = end - offset;
        const char* stops[kBlockBytes + StopList<Chunk>::kScratch];
        const size_t stopCount = StopList<Chunk>::List(bytes, size, stops);

        // The lines left up to a group's end are counted down; lines that are not counted
        // into groups start from a count no block reaches the end of. Stores through the
        // output pointer may alias any member, so the lines are written from copies, kept in
        // registers.
        const int32_t linesPerGroup = m_linesPerGroup;
        Lines lines{bytes, m_out, linesPerGroup != 0 ? linesPerGroup - m_linesInGroup : INT32_MAX};
        const char* const* const stopsEnd = stops + stopCount;
        const char* const* stop;
        if (kCopiesShortLinesShorter && m_linesWereShort)
            stop = WriteLines<kShortLineBytes>(stops, stopsEnd, linesPerGroup, lines);
        else
            stop = WriteLines<kLineCopyBytes>(stops, stopsEnd, linesPerGroup, lines);
        m_linesWereShort = kCopiesShortLinesShorter && lines.sizes < kShortLineBytes;
        m_out = lines.out;
        if (linesPerGroup != 0)
            m_linesInGroup = linesPerGroup - lines.left;
        if (lines.next != bytes) {
            m_lineStart = offset + static_cast<size_t>(lines.next - bytes);
            m_sawLineEnd = true;
        }
        if (stop != stopsEnd) {
            *endOfText = offset + static_cast<size_t>(*stop - bytes);
            return false;
        }
        m_out = CopyLine(m_out, lines.next, static_cast<size_t>(bytes + size - lines.next));
        return true;
    }

    // The input bytes of the next block whose output is sure to fit before `outputEnd`: whole
    // chunks, each of which writes at most twice its bytes, with stores that reach
    // kLineCopyBytes further. 0 when not even one chunk fits.
    JOIN_TARGET size_t BlockThatFits(const char* outputEnd) const {
        const size_t room = static_cast<size_t>(outputEnd - m_out);
        if (room < kLineCopyBytes)
            return 0;
        const size_t chunks = (room - kLineCopyBytes) / (2 * kChunkBytes);
        return chunks < kBlockBytes / kChunkBytes ? chunks * kChunkBytes : kBlockBytes;
    }

    // Leaves a CR at the end of what was taken to the next call, since an LF may follow it.
    JOIN_TARGET size_t StopBefore(size_t offset) {
        if (offset != 0 && Unit::Is(m_input + offset - kUnitBytes, '\r')) {
            m_out -= kUnitBytes;
            offset -= kUnitBytes;
        }
        return offset;
    }

    JOIN_TARGET JoinSpanResult Finish(size_t consumed,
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

  private:
    // Where a chunk is copied 16 bytes or less at a time, a line's first copy takes four stores
    // or more, and lines shorter than kShortLineBytes, as most values in a column are, need
    // half of them. While a block's lines are all that short, the next block's are copied so.
    static constexpr size_t kShortLineBytes = 32;
    static constexpr bool kCopiesShortLinesShorter =
        Chunk::kCopyStoreBytes <= 16 && kChunkBytes <= kShortLineBytes;

    // Where the loop over a block's lines stands.
    struct Lines {
        const char* next;  // the first input byte not written
        char* out;
        int32_t left;      // lines up to the group's end
        size_t sizes = 0;  // the sizes of the lines written, bitwise or'ed
    };

    // Writes the lines that end at `stop` up to `stopsEnd`, each copied kFirstCopyBytes at
    // first; returns the stop where it ended, which is `stopsEnd` or the end-of-text character.
    template <size_t kFirstCopyBytes>
    JOIN_TARGET __attribute__((always_inline)) static const char* const* WriteLines(
        const char* const* stop,
        const char* const* stopsEnd,
        int32_t linesPerGroup,
        Lines& lines) {
        Lines at = lines;
        for (; stop != stopsEnd; ++stop) {
            const char* const lineEnd = *stop;
            const size_t size = static_cast<size_t>(lineEnd - at.next);
            at.sizes |= size;
            at.out = CopyLine<kFirstCopyBytes>(at.out, at.next, size);
            if (Unit::EndsText(lineEnd))
                break;
            // The CR of CR LF, already written, belongs to the line end.
            at.out -= kUnitBytes * Unit::Is(lineEnd - kUnitBytes, '\r');
            if (--at.left == 0) {
                at.left = linesPerGroup;
                at.out = Unit::WriteLineEnd(at.out, true);
            } else {
                at.out = Unit::WriteLineEnd(at.out, false);
            }
            at.next = lineEnd + kUnitBytes;
        }
        lines = at;
        return stop;
    }

    // Writes `size` bytes from `from` to `out` in whole chunks, the first kFirstCopyBytes
    // whatever the size; returns the output byte after them.
    template <size_t kFirstCopyBytes = kLineCopyBytes>
    JOIN_TARGET __attribute__((always_inline)) static char* CopyLine(char* out,
                                                                     const char* from,
                                                                     size_t size) {
        size_t copied = 0;
        for (; copied < kFirstCopyBytes; copied += kChunkBytes)
            Chunk::Copy(out + copied, from + copied);
        for (; copied < size; copied += kChunkBytes)
            Chunk::Copy(out + copied, from + copied);
        return out + size;
    }

    const char* const m_input;
    char* m_out;                    // next output byte; what lies beyond it is scratch
    const int32_t m_linesPerGroup;  // 0 when lines are not counted into groups
    int32_t m_linesInGroup;
    size_t m_lineStart = 0;         // input offset where the current line starts
    bool m_sawLineEnd = false;      // a line ended within this stretch of input
    bool m_linesWereShort = false;  // the last block's lines were all shorter than kShortLineBytes
    const bool m_claimsOutputAhead = CanClaimForWriting();
};

template <class Chunk, class Unit>
JOIN_TARGET JoinSpanResult JoinLineByLine(const char* input,
                                          size_t size,
                                          char* output,
                                          size_t outputRoom,
                                          GroupRule groupRule,
                                          JoinProgress& progress) {
    constexpr size_t kChunkBytes = Chunk::kBytes;
    constexpr size_t kUnitBytes = Unit::kBytes;
    constexpr size_t kBlockBytes = LineByLineJoiner<Chunk, Unit>::kBlockBytes;
    constexpr size_t kLineCopyBytes = LineByLineJoiner<Chunk, Unit>::kLineCopyBytes;
    static_assert(kMinJoinOutputRoom >= 2 * kChunkBytes + kLineCopyBytes,
                  "the first chunk must always fit");
    const char* const outputEnd = output + outputRoom;
    LineByLineJoiner<Chunk, Unit> joiner(input, output, groupRule, progress);
    size_t endOfText = 0;

    // The first chunk is joined from a copy with a zero unit before it, so that an LF first in
    // the input takes no CR from before it, and every block after it has its unit before it in
    // the input.
    if (size == 0 || joiner.BlockThatFits(outputEnd) == 0)
        return joiner.Finish(0, false, output, progress);
    const size_t firstEnd = size < kChunkBytes ? size : kChunkBytes;
    char first[kUnitBytes + kChunkBytes + kLineCopyBytes] = {};
    std::memcpy(first + kUnitBytes, input, firstEnd);
    if (!joiner.JoinBlock(first + kUnitBytes, 0, firstEnd, &endOfText))
        return joiner.Finish(endOfText, true, output, progress);
    size_t offset = firstEnd;

    // Blocks read from the input itself as long as a copy from inside them stays inside it.
    while (offset < size) {
        const size_t block = joiner.BlockThatFits(outputEnd);
        if (block == 0)
            return joiner.Finish(joiner.StopBefore(offset), false, output, progress);
        if (size - offset < block + kLineCopyBytes)
            break;
        if (!joiner.JoinBlock(input + offset, offset, offset + block, &endOfText))
            return joiner.Finish(endOfText, true, output, progress);
        offset += block;
    }

    // The last bytes are read from a copy, with the unit before them and room for the reads
    // that reach past them.
    char rest[kUnitBytes + kBlockBytes + 2 * kLineCopyBytes];
    const size_t restStart = offset - kUnitBytes;
    std::memcpy(rest, input + restStart, size - restStart);
    std::memset(rest + (size - restStart), 0, sizeof rest - (size - restStart));
    while (offset < size) {
        const size_t block = joiner.BlockThatFits(outputEnd);
        if (block == 0)
            return joiner.Finish(joiner.StopBefore(offset), false, output, progress);
        const size_t end = size - offset < block ? size : offset + block;
        if (!joiner.JoinBlock(rest + (offset - restStart), offset, end, &endOfText))
            return joiner.Finish(endOfText, true, output, progress);
        offset = end;
    }
    return joiner.Finish(size, false, output, progress);
}

// The variant whose chunks are Chunk<Unit> for every unit of text.
template <template <class Unit> class Chunk>
constexpr JoinVariant LineByLineVariant(const char* name) {
    using Little = Utf16Unit<Utf16ByteOrder::littleEndian>;
    using Big = Utf16Unit<Utf16ByteOrder::bigEndian>;
    return {name, JoinLineByLine<Chunk<ByteUnit>, ByteUnit>, JoinLineByLine<Chunk<Little>, Little>,
            JoinLineByLine<Chunk<Big>, Big>};
}

}  // namespace

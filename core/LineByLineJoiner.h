// The line-by-line join of up to a block of input at a time, for core/LineByLineJoin.h, which
// says what the chunk type does. Internal linkage, as for everything that join includes.

#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ClaimForWriting.h"
#include "core/GroupRule.h"
#include "core/JoinVariant.h"
#include "core/StopList.h"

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

}  // namespace

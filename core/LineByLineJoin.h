// The line-by-line join of one stretch of input, for the variants without a compress
// instruction, of bytes and of UTF-16 units alike. Each variant's source file defines JOIN_TARGET
// (the instruction set its functions are built for) and a chunk template over the unit, includes
// this file once and makes its variant with LineByLineVariant. Everything here has internal
// linkage, so that the linker never takes code built for one instruction set for another's.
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

#include "core/JoinVariant.h"
#include "core/LineByLineJoiner.h"
#include "core/TextUnit.h"

#ifndef JOIN_TARGET
#error "JOIN_TARGET must name the variant's instruction set"
#endif

namespace {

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

// Lists where a block of input has its stops: the units that are LF or the end of text. Part of
// the line-by-line join (core/LineByLineJoin.h), built for each variant's instruction set, with
// internal linkage as that is.

#pragma once

#include <cstddef>

#include "core/BitScan.h"

#ifndef JOIN_TARGET
#error "JOIN_TARGET must name the variant's instruction set"
#endif

namespace {

template <class Chunk>
class StopList {
    using Mask = typename Chunk::Mask;
    static constexpr size_t kChunkBytes = Chunk::kBytes;

    // How many stops AppendStops writes in one go whatever their number: about as many line
    // ends as a chunk of lines of some 20 bytes holds, and then, where a chunk holds more, as
    // many as one of very short lines holds.
    static constexpr unsigned kStopsAtOnce = kChunkBytes / 16;
    static constexpr unsigned kMoreStopsAtOnce = 8;

    // Chunks are tested for stops this many bytes at a time. Lines of a few dozen bytes leave
    // every other 32-byte chunk without one, at random, where a test per chunk would
    // mispredict; 64 bytes of them almost always hold one, and long lines are skipped as fast.
    static constexpr size_t kTestedBytes = 64;
    static constexpr size_t kChunksTested = kTestedBytes / kChunkBytes;

  public:
    static constexpr size_t kScratch = kStopsAtOnce + kMoreStopsAtOnce;

    // Appends the stops of `size` bytes from `bytes`, whole chunks, to `stops`; returns how
    // many. `stops` needs room for kScratch more than there are bytes.
    JOIN_TARGET __attribute__((always_inline)) static size_t List(const char* bytes,
                                                                  size_t size,
                                                                  const char** stops) {
        size_t count = 0;
        size_t chunk = 0;
        for (; chunk + kTestedBytes <= size; chunk += kTestedBytes)
            count = AppendTestedStops(bytes + chunk, stops, count);
        for (; chunk < size; chunk += kChunkBytes)  // fewer than kTestedBytes left
            count = AppendStops(bytes + chunk, Chunk::Stops(bytes + chunk), stops, count);
        return count;
    }

  private:
    // Appends the stops of the kTestedBytes at `bytes`, as AppendStops does.
    JOIN_TARGET __attribute__((always_inline)) static size_t AppendTestedStops(const char* bytes,
                                                                               const char** stops,
                                                                               size_t count) {
        Mask masks[kChunksTested];
        Mask any = 0;
#pragma GCC unroll 2
        for (size_t i = 0; i < kChunksTested; ++i) {
            masks[i] = Chunk::Stops(bytes + i * kChunkBytes);
            any |= masks[i];
        }
        if (any == 0)
            return count;
#pragma GCC unroll 2
        for (size_t i = 0; i < kChunksTested; ++i)
            count = AppendStops(bytes + i * kChunkBytes, masks[i], stops, count);
        return count;
    }

    // Appends where the chunk at `bytes`, whose stops are `mask`, has LF or end-of-text units
    // to `stops` from `count` on; returns the new count. They are written in whole groups, so
    // that a chunk's line ends cost no branch each, and the ones past the new count are scratch.
    JOIN_TARGET __attribute__((always_inline)) static size_t AppendStops(const char* bytes,
                                                                         Mask mask,
                                                                         const char** stops,
                                                                         size_t count) {
        // Keeps the mask from running empty: a bit at the top is the last one found anyway.
        constexpr Mask kTopBit = Mask{1} << (kChunkBytes - 1);
        const char** const next = stops + count;
        Mask rest = mask;
        unsigned found = 0;
#pragma GCC unroll 8
        for (unsigned i = 0; i < kStopsAtOnce; ++i) {
            next[i] = bytes + LowestBit(rest | kTopBit);
            found += rest != 0;
            rest &= rest - 1;
        }
        if (rest == 0)
            return count + (Chunk::kCountsInOneInstruction ? Chunk::Count(mask) : found);
        const unsigned bits = Chunk::Count(mask);
#pragma GCC unroll 8
        for (unsigned i = kStopsAtOnce; i < kStopsAtOnce + kMoreStopsAtOnce; ++i) {
            next[i] = bytes + LowestBit(rest | kTopBit);
            rest &= rest - 1;
        }
        for (unsigned i = kStopsAtOnce + kMoreStopsAtOnce; i < bits; ++i) {
            next[i] = bytes + LowestBit(rest);
            rest &= rest - 1;
        }
        return count + bits;
    }
};

}  // namespace

// Claiming the output's cache lines for writing before the join's stores reach them. The output
// lands in blocks that the writing thread read last, on the other processor: a store to a line
// that processor still holds waits for the line to come back, and claiming it ahead (PREFETCHW)
// takes that wait off the join. Internal linkage, as for the join bodies that include it.

#pragma once

#include <cstddef>

#include "core/JoinVariantsBuilt.h"

namespace {

#if STRANDEL_X86_JOIN_VARIANTS
inline bool CanClaimForWriting() {
    return ProcessorPrefetchesForWriting();
}

// Claims the cache lines of `size` bytes from `bytes`; only where CanClaimForWriting. Written as
// assembly, which the assembler takes whatever instruction set the compiler builds for, so that
// the variants need not include PREFETCHW in theirs.
inline void ClaimForWriting(char* bytes, size_t size) {
    for (size_t line = 0; line < size; line += 64)
        __asm__ volatile("prefetchw %0" : : "m"(bytes[line]));
}
#else
inline bool CanClaimForWriting() {
    return false;
}
inline void ClaimForWriting(char*, size_t) {}
#endif

}  // namespace

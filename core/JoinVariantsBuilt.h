#pragma once

#include "core/JoinVariant.h"

// The same join built for each instruction set; only the ones the processor has may run. The
// AVX-512 sets have the compress join of bytes alone, which their variants pair with the AVX2
// joins of UTF-16.
extern const JoinVariant kPortableJoinVariant;
#if defined(__x86_64__) || defined(__i386__)
#define STRANDEL_X86_JOIN_VARIANTS 1
extern const JoinVariant kSse2JoinVariant;
extern const JoinVariant kAvx2HalvedJoinVariant;
extern JoinSpanFunction* const kAvx512HalvedByteJoin;
// Whether the processor has PREFETCHW: the AVX-512 joins need it; the others use it where it is.
bool ProcessorPrefetchesForWriting();
#endif
// The joins with 64-bit masks; the 32-bit program has only the ones that take their masks in
// halves, which the 64-bit one also has, so that they are tested and timed here.
#if defined(__x86_64__)
#define STRANDEL_WIDE_MASK_JOIN_VARIANTS 1
extern const JoinVariant kAvx2JoinVariant;
extern JoinSpanFunction* const kAvx512ByteJoin;
#endif

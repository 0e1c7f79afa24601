#pragma once

#include "core/SpanJoiner.h"

// The same join built for each instruction set; only the ones the processor has may run.
extern const SpanJoinVariant kPortableSpanJoinVariant;
#if defined(__x86_64__) || defined(__i386__)
#define STRANDEL_X86_SPAN_JOIN_VARIANTS 1
extern const SpanJoinVariant kSse2SpanJoinVariant;
extern const SpanJoinVariant kAvx2SpanJoinVariant;
extern const SpanJoinVariant kAvx512HalvedSpanJoinVariant;
// Whether the processor has PREFETCHW: the AVX-512 joins need it; the others use it where it is.
bool ProcessorPrefetchesForWriting();
#endif
// The AVX-512 join with 64-bit mask instructions; the 32-bit program has only the one that takes
// its masks in halves.
#if defined(__x86_64__)
#define STRANDEL_AVX512_SPAN_JOIN_VARIANT 1
extern const SpanJoinVariant kAvx512SpanJoinVariant;
#endif

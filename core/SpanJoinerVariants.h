#pragma once

#include "core/SpanJoiner.h"

// The same join built for each instruction set; only the ones the processor has may run.
extern const SpanJoinVariant kPortableSpanJoinVariant;
#if defined(__x86_64__) || defined(__i386__)
#define STRANDEL_X86_SPAN_JOIN_VARIANTS 1
extern const SpanJoinVariant kSse2SpanJoinVariant;
extern const SpanJoinVariant kAvx2HalvedSpanJoinVariant;
extern const SpanJoinVariant kAvx512HalvedSpanJoinVariant;
// Whether the processor has PREFETCHW: the AVX-512 joins need it; the others use it where it is.
bool ProcessorPrefetchesForWriting();
#endif
// The joins with 64-bit masks; the 32-bit program has only the ones that take their masks in
// halves, which the 64-bit one also has, so that they are tested and timed here.
#if defined(__x86_64__)
#define STRANDEL_WIDE_MASK_SPAN_JOIN_VARIANTS 1
extern const SpanJoinVariant kAvx2SpanJoinVariant;
extern const SpanJoinVariant kAvx512SpanJoinVariant;
#endif

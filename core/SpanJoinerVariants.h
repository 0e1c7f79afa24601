#pragma once

#include "core/SpanJoiner.h"

// The same join built for each instruction set; only the ones the processor has may run.
extern const SpanJoinVariant kPortableSpanJoinVariant;
#if defined(__x86_64__) || defined(__i386__)
#define STRANDEL_X86_SPAN_JOIN_VARIANTS 1
extern const SpanJoinVariant kSse2SpanJoinVariant;
extern const SpanJoinVariant kAvx2SpanJoinVariant;
extern const SpanJoinVariant kAvx512HalfSpanJoinVariant;
#endif
// A 32-bit processor handles the 64-bit masks of 64-byte chunks in halves, which costs more than
// the wider chunk saves; it has the join of 32-byte chunks instead.
#if defined(__x86_64__)
#define STRANDEL_AVX512_SPAN_JOIN_VARIANT 1
extern const SpanJoinVariant kAvx512SpanJoinVariant;
#endif

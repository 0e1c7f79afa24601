#pragma once

#include "core/SpanJoinerVariants.h"
#include "core/Utf16SpanJoiner.h"

// The same join built for each instruction set; only the ones the processor has may run.
extern const Utf16SpanJoinVariant kPortableUtf16SpanJoinVariant;
#if defined(__x86_64__) || defined(__i386__)
#define STRANDEL_X86_UTF16_SPAN_JOIN_VARIANTS 1
extern const Utf16SpanJoinVariant kSse2Utf16SpanJoinVariant;
extern const Utf16SpanJoinVariant kAvx2HalvedUtf16SpanJoinVariant;
#endif
#if STRANDEL_WIDE_MASK_SPAN_JOIN_VARIANTS
extern const Utf16SpanJoinVariant kAvx2Utf16SpanJoinVariant;
#endif

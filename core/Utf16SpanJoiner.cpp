/*
 * Probes the processor for the UTF-16 joins it can run and lets ChooseJoinVariant pick one from
 * that list and an environment variable.
 */
#include "core/Utf16SpanJoiner.h"

#include <cstdlib>

#include "core/JoinVariantChoice.h"
#include "core/Utf16SpanJoinerVariants.h"

std::vector<const Utf16SpanJoinVariant*> AvailableUtf16SpanJoinVariants() {
    std::vector<const Utf16SpanJoinVariant*> variants;
#if STRANDEL_X86_UTF16_SPAN_JOIN_VARIANTS
    // Also checks that the operating system saves the wider registers.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) {
#if STRANDEL_WIDE_MASK_SPAN_JOIN_VARIANTS
        variants.push_back(&kAvx2Utf16SpanJoinVariant);
#endif
        variants.push_back(&kAvx2HalvedUtf16SpanJoinVariant);
    }
    if (__builtin_cpu_supports("sse2"))
        variants.push_back(&kSse2Utf16SpanJoinVariant);
#endif
    // Added without any check, so the list is never empty, even in a build for another processor.
    variants.push_back(&kPortableUtf16SpanJoinVariant);
    return variants;
}

const Utf16SpanJoinVariant& FastestUtf16SpanJoinVariant() {
    // Initialized on the first call only, so changing the environment variable later has no
    // effect.
    static const Utf16SpanJoinVariant& fastest =
        ChooseJoinVariant(AvailableUtf16SpanJoinVariants(), std::getenv(kJoinVariantVariable));
    return fastest;
}

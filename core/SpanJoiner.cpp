/*
 * Lists the joins that the running processor can execute, by asking it for each instruction set
 * they need, and settles on one of them for the rest of the process. The choice is made from that
 * list and the value of an environment variable.
 */
#include "core/SpanJoiner.h"

#include <cstdlib>

#include "core/JoinVariantChoice.h"
#include "core/SpanJoinerVariants.h"

#if STRANDEL_X86_SPAN_JOIN_VARIANTS
#include <cpuid.h>

// Asked of the processor itself: not every compiler's __builtin_cpu_supports knows the feature.
bool ProcessorPrefetchesForWriting() {
    static const bool prefetchesForWriting = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        // `__get_cpuid` returns 0 when the processor has no such leaf, which counts as not having
        // PREFETCHW.
        return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_PRFCHW) != 0;
    }();
    return prefetchesForWriting;
}
#endif

std::vector<const SpanJoinVariant*> AvailableSpanJoinVariants() {
    std::vector<const SpanJoinVariant*> variants;
#if STRANDEL_X86_SPAN_JOIN_VARIANTS
    // Also checks that the operating system saves the wider registers.
    __builtin_cpu_init();
    // One missing feature rules out both AVX-512 joins: a processor with AVX-512BW but no VBMI2
    // starts at the AVX2 ones.
    const bool runsAvx512Joins =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
        __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
        __builtin_cpu_supports("popcnt") && ProcessorPrefetchesForWriting();
    if (runsAvx512Joins) {
#if STRANDEL_WIDE_MASK_SPAN_JOIN_VARIANTS
        variants.push_back(&kAvx512SpanJoinVariant);
#endif
        variants.push_back(&kAvx512HalvedSpanJoinVariant);
    }
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt")) {
#if STRANDEL_WIDE_MASK_SPAN_JOIN_VARIANTS
        variants.push_back(&kAvx2SpanJoinVariant);
#endif
        variants.push_back(&kAvx2HalvedSpanJoinVariant);
    }
    if (__builtin_cpu_supports("sse2"))
        variants.push_back(&kSse2SpanJoinVariant);
#endif
    // Added without a check, so the list is never empty.
    variants.push_back(&kPortableSpanJoinVariant);
    return variants;
}

const SpanJoinVariant& FastestSpanJoinVariant() {
    // Runs at the first call only, so later changes to the environment variable have no effect.
    // The list is gone after this statement; the reference must be to a variant, not into the
    // list.
    static const SpanJoinVariant& fastest =
        ChooseJoinVariant(AvailableSpanJoinVariants(), std::getenv(kJoinVariantVariable));
    return fastest;
}

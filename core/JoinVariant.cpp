/*
 * Finds out which instruction sets the processor has and settles which join functions run.
 * AvailableJoinVariants lists an x86 variant only after its feature tests pass, since its
 * instructions could fault elsewhere. FastestJoinVariant passes that list and an environment
 * variable to ChooseJoinVariant and keeps the answer for later calls.
 */
#include "core/JoinVariant.h"

#include <cstdlib>

#include "core/JoinVariantChoice.h"
#include "core/JoinVariantsBuilt.h"

#if STRANDEL_X86_JOIN_VARIANTS
#include <cpuid.h>

// Asked of the processor itself: not every compiler's __builtin_cpu_supports knows the feature.
bool ProcessorPrefetchesForWriting() {
    static const bool prefetchesForWriting = [] {
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        // __get_cpuid returns 0 when the processor lacks this leaf, and ecx then counts for
        // nothing.
        return __get_cpuid(0x80000001, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_PRFCHW) != 0;
    }();
    return prefetchesForWriting;
}
#endif

std::vector<const JoinVariant*> AvailableJoinVariants() {
    std::vector<const JoinVariant*> variants;
#if STRANDEL_X86_JOIN_VARIANTS
    // Also checks that the operating system saves the wider registers.
    __builtin_cpu_init();
    const bool runsAvx2Joins = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    // The AVX-512 variants join UTF-16 units with the AVX2 chunks.
    const bool runsAvx512Joins =
        runsAvx2Joins && __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vl") &&
        __builtin_cpu_supports("avx512vbmi") && __builtin_cpu_supports("avx512vbmi2") &&
        __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2") &&
        ProcessorPrefetchesForWriting();
    if (runsAvx512Joins) {
#if STRANDEL_WIDE_MASK_JOIN_VARIANTS
        // Filled in when control first gets here, from kAvx2JoinVariant, which must be initialized
        // by then.
        static const JoinVariant avx512 = {"avx512", kAvx512ByteJoin,
                                           kAvx2JoinVariant.utf16LittleEndian,
                                           kAvx2JoinVariant.utf16BigEndian};
        variants.push_back(&avx512);
#endif
        static const JoinVariant avx512Halved = {"avx512-32", kAvx512HalvedByteJoin,
                                                 kAvx2HalvedJoinVariant.utf16LittleEndian,
                                                 kAvx2HalvedJoinVariant.utf16BigEndian};
        variants.push_back(&avx512Halved);
    }
    // Holds on AVX-512 processors too: with wide masks their list is avx512, avx512-32, avx2,
    // avx2-32, sse2, portable.
    if (runsAvx2Joins) {
#if STRANDEL_WIDE_MASK_JOIN_VARIANTS
        variants.push_back(&kAvx2JoinVariant);
#endif
        variants.push_back(&kAvx2HalvedJoinVariant);
    }
    if (__builtin_cpu_supports("sse2"))
        variants.push_back(&kSse2JoinVariant);
#endif
    // Added without a test, so the list is never empty and ChooseJoinVariant can take its front.
    variants.push_back(&kPortableJoinVariant);
    return variants;
}

const JoinVariant& FastestJoinVariant() {
    // The reference is to a variant with static storage, so it outlives the temporary vector. The
    // environment is read on the first call only.
    static const JoinVariant& fastest =
        ChooseJoinVariant(AvailableJoinVariants(), std::getenv(kJoinVariantVariable));
    return fastest;
}

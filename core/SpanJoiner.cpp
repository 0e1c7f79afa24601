#include "core/SpanJoiner.h"

#include "core/SpanJoinerVariants.h"

std::vector<const LineEndScanner*> AvailableLineEndScanners() {
    std::vector<const LineEndScanner*> scanners;
#if STRANDEL_X86_LINE_END_SCANNERS
    // Also checks that the operating system saves the wider registers.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        scanners.push_back(&kAvx2LineEndScanner);
    if (__builtin_cpu_supports("sse2"))
        scanners.push_back(&kSse2LineEndScanner);
#endif
    scanners.push_back(&kPortableLineEndScanner);
    return scanners;
}

const LineEndScanner& FastestLineEndScanner() {
    static const LineEndScanner& fastest = *AvailableLineEndScanners().front();
    return fastest;
}

/*
 * Builds 64-bit masks of line ends and end-of-text bytes with AVX2 and feeds them to the shared
 * join loop. Avx2Chunk supplies the masks and copies, JoinSpanAvx2 instantiates JoinSpanWith on
 * it, and the table entry at the end exposes that function under a name. A caller must know that
 * the processor has AVX2 before calling through the entry.
 */
#include "core/LineEndScannerVariants.h"

#if STRANDEL_X86_LINE_END_SCANNERS

#include <immintrin.h>

#include <cstdint>

// Only these functions use AVX2, so the program still starts on processors without it.
#define LINE_END_SCANNER_TARGET __attribute__((target("avx2")))
#include "core/LineEndScannerBody.h"

namespace {

// Two 32-byte vectors per chunk.
struct Avx2Chunk {
    using Mask = uint64_t;
    static constexpr size_t kBytes = 64;

    // The load is unaligned, so a chunk may start at any address.
    LINE_END_SCANNER_TARGET static __m256i Load(const char* bytes) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    }

    // One bit for each byte of `bytes` that equals `value`.
    LINE_END_SCANNER_TARGET static Mask Equal(const char* bytes, __m256i value) {
        // The cast keeps a match at byte 31 from sign-extending into bits 32 to 63 when the half
        // is widened.
        const auto low =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(bytes), value)));
        const auto high =
            static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(bytes + 32), value)));
        // Widening comes before the shift, as a 32-bit value cannot be shifted by 32. A match at
        // byte 40 is bit 8 of `high` and becomes bit 40.
        return low | static_cast<Mask>(high) << 32;
    }

    LINE_END_SCANNER_TARGET static Mask Stops(const char* bytes) {
        // LF (0x0A) and the end-of-text byte (0x1A) differ only in bit 4.
        const __m256i bit4 = _mm256_set1_epi8(0x10);
        // With bit 4 set, 0x0A becomes 0x1A and 0x1A stays, so one comparison finds both; CR
        // becomes 0x1D and does not match.
        const __m256i stop = _mm256_set1_epi8(0x1a);
        const auto low = static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(Load(bytes), bit4), stop)));
        const auto high = static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(Load(bytes + 32), bit4), stop)));
        return low | static_cast<Mask>(high) << 32;
    }

    LINE_END_SCANNER_TARGET static ChunkMasks<Mask> Classify(const char* bytes) {
        return {Equal(bytes, _mm256_set1_epi8('\n')), Equal(bytes, _mm256_set1_epi8('\r')),
                Equal(bytes, _mm256_set1_epi8(0x1a))};
    }

    // Writes all 64 bytes whatever the caller needs, so `to` must have room for a whole chunk.
    LINE_END_SCANNER_TARGET static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), Load(from + 32));
    }
};

LINE_END_SCANNER_TARGET JoinSpanResult JoinSpanAvx2(const char* input,
                                                    size_t size,
                                                    char* output,
                                                    size_t outputRoom,
                                                    int32_t groupSize,
                                                    JoinProgress& progress) {
    return JoinSpanWith<Avx2Chunk>(input, size, output, outputRoom, groupSize, progress);
}

}  // namespace

extern const LineEndScanner kAvx2LineEndScanner = {"avx2", JoinSpanAvx2};

#endif

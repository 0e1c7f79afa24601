/*
 * Searches text 32 bytes at a time with SSE2 for the two bytes that stop a plain copy, and hands
 * that chunk to the shared join body, built here for the sse2 target. Stops returns a mask of the
 * places found, Count counts bits in such a mask, and Copy moves a whole chunk.
 */
#include "core/SpanJoinerVariants.h"

#if STRANDEL_X86_SPAN_JOIN_VARIANTS

#include <emmintrin.h>

#include <cstdint>

#define SPAN_JOINER_TARGET __attribute__((target("sse2")))
#include "core/SpanJoinerBody.h"

namespace {

// Two 16-byte vectors per chunk.
struct Sse2Chunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kCopyStoreBytes = 16;

    // Byte i of the chunk becomes bit i: a match at byte 2 of the high vector sets bit 18.
    SPAN_JOINER_TARGET static uint32_t Bits(__m128i low, __m128i high) {
        return static_cast<uint32_t>(_mm_movemask_epi8(low)) |
               static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16;
    }

    SPAN_JOINER_TARGET static uint32_t Stops(const char* bytes) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
        // LF (0x0A) and the end-of-text byte (0x1A) differ only in bit 4.
        const __m128i bit4 = _mm_set1_epi8(0x10);
        const __m128i stop = _mm_set1_epi8(0x1a);
        // The OR turns 0x0A into 0x1A and keeps 0x1A, so one comparison finds both and no other
        // byte matches.
        return Bits(_mm_cmpeq_epi8(_mm_or_si128(low, bit4), stop),
                    _mm_cmpeq_epi8(_mm_or_si128(high, bit4), stop));
    }

    static constexpr bool kCountsInOneInstruction = false;
    // SSE2 does not imply the POPCNT instruction.
    SPAN_JOINER_TARGET static unsigned Count(Mask mask) { return CountBitsWithoutPopcnt(mask); }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
    }
};

}  // namespace

extern const SpanJoinVariant kSse2SpanJoinVariant = {"sse2", JoinSpanWith<Sse2Chunk>};

#endif

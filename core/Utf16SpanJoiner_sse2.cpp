#include "core/Utf16SpanJoinerVariants.h"

#if STRANDEL_X86_UTF16_SPAN_JOIN_VARIANTS

#include <emmintrin.h>

#include <cstdint>

#define SPAN_JOINER_TARGET __attribute__((target("sse2")))
#include "core/Utf16SpanJoinerBody.h"

namespace {

// Two 16-byte vectors of eight units each. A unit loads into a 16-bit lane with its first byte
// low, so a big-endian unit sits in its lane with its halves swapped, and so do the values
// sought.
template <Utf16ByteOrder kOrder>
struct Sse2Utf16Chunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kCopyStoreBytes = 16;

    SPAN_JOINER_TARGET static uint32_t Stops(const char* bytes) {
        // U+000A and U+001A differ only in bit 4.
        const __m128i bit4 = Lanes(0x10);
        const __m128i stop = Lanes(0x1a);
        return Bits(_mm_cmpeq_epi16(_mm_or_si128(Low(bytes), bit4), stop),
                    _mm_cmpeq_epi16(_mm_or_si128(High(bytes), bit4), stop));
    }

    static constexpr bool kCountsInOneInstruction = false;
    SPAN_JOINER_TARGET static unsigned Count(Mask mask) { return CountBitsWithoutPopcnt(mask); }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), Low(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), High(from));
    }

  private:
    SPAN_JOINER_TARGET static __m128i Lanes(int ascii) {
        return _mm_set1_epi16(
            static_cast<int16_t>(ascii << (kOrder == Utf16ByteOrder::littleEndian ? 0 : 8)));
    }
    SPAN_JOINER_TARGET static __m128i Low(const char* bytes) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    }
    SPAN_JOINER_TARGET static __m128i High(const char* bytes) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
    }
    // One bit per unit, at its first byte.
    SPAN_JOINER_TARGET static uint32_t Bits(__m128i low, __m128i high) {
        return (static_cast<uint32_t>(_mm_movemask_epi8(low)) |
                static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16) &
               0x55555555u;
    }
};

}  // namespace

extern const Utf16SpanJoinVariant kSse2Utf16SpanJoinVariant = {"sse2",
                                                               JoinUtf16SpanWith<Sse2Utf16Chunk>};

#endif

#include "core/JoinVariantsBuilt.h"

#if STRANDEL_X86_JOIN_VARIANTS

#include <emmintrin.h>

#include <cstdint>

#define JOIN_TARGET __attribute__((target("sse2")))
#include "core/BitScan.h"
#include "core/LineByLineJoin.h"

namespace {

// Two 16-byte vectors per chunk.
template <class Unit>
struct Sse2Chunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kCopyStoreBytes = 16;

    // LF and the end of text differ only in bit 4.
    JOIN_TARGET static uint32_t Stops(const char* bytes) {
        const __m128i bit4 = UnitsOf(0x10);
        const __m128i stop = UnitsOf(0x1a);
        const __m128i low = EqualUnits(_mm_or_si128(Load(bytes), bit4), stop);
        const __m128i high = EqualUnits(_mm_or_si128(Load(bytes + 16), bit4), stop);
        return (static_cast<uint32_t>(_mm_movemask_epi8(low)) |
                static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16) &
               Unit::kStartBits;
    }

    static constexpr bool kCountsInOneInstruction = false;
    JOIN_TARGET static unsigned Count(Mask mask) { return CountBitsWithoutPopcnt(mask); }

    JOIN_TARGET static void Copy(char* to, const char* from) {
        const __m128i low = Load(from);
        const __m128i high = Load(from + 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), high);
    }

  private:
    JOIN_TARGET static __m128i Load(const char* bytes) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    }

    // A vector of the unit of the ASCII character `ascii`. A 16-bit unit loads into its lane with
    // its first byte low, so a big-endian unit sits there with its halves swapped, and so does
    // this.
    JOIN_TARGET static __m128i UnitsOf(char ascii) {
        if constexpr (Unit::kBytes == 1)
            return _mm_set1_epi8(ascii);
        else
            return _mm_set1_epi16(static_cast<int16_t>(ascii << 8 * Unit::kLow));
    }

    JOIN_TARGET static __m128i EqualUnits(__m128i a, __m128i b) {
        if constexpr (Unit::kBytes == 1)
            return _mm_cmpeq_epi8(a, b);
        else
            return _mm_cmpeq_epi16(a, b);
    }
};

}  // namespace

extern const JoinVariant kSse2JoinVariant = LineByLineVariant<Sse2Chunk>("sse2");

#endif

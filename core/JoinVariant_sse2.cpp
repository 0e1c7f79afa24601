#include "core/JoinVariantsBuilt.h"

#if STRANDEL_X86_JOIN_VARIANTS

#include <emmintrin.h>

#include <cstdint>

#define JOIN_TARGET __attribute__((target("sse2")))
#include "core/LineByLineJoin.h"

namespace {

// Two 16-byte vectors per chunk.
template <class Unit>
struct Sse2Chunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kCopyStoreBytes = 16;

    JOIN_TARGET static uint32_t Stops(const char* bytes) {
        const uint32_t bits = static_cast<uint32_t>(_mm_movemask_epi8(StopLanes(bytes))) |
                              static_cast<uint32_t>(_mm_movemask_epi8(StopLanes(bytes + 16))) << 16;
        // One bit per unit, at its first byte.
        return Unit::kBytes == 1 ? bits : bits & 0x55555555u;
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

    // All ones in the lanes of the units that are LF or the end of text, which differ only in
    // bit 4. A 16-bit unit loads into its lane with its first byte low, so a big-endian unit sits
    // there with its halves swapped, and so do the values sought.
    JOIN_TARGET static __m128i StopLanes(const char* bytes) {
        if constexpr (Unit::kBytes == 1) {
            return _mm_cmpeq_epi8(_mm_or_si128(Load(bytes), _mm_set1_epi8(0x10)),
                                  _mm_set1_epi8(0x1a));
        } else {
            constexpr int kShift = 8 * Unit::kLow;
            return _mm_cmpeq_epi16(_mm_or_si128(Load(bytes), _mm_set1_epi16(0x10 << kShift)),
                                   _mm_set1_epi16(static_cast<int16_t>(0x1a << kShift)));
        }
    }
};

}  // namespace

extern const JoinVariant kSse2JoinVariant = LineByLineVariant<Sse2Chunk>("sse2");

#endif

#include "core/Utf16SpanJoinerVariants.h"

#if STRANDEL_X86_UTF16_SPAN_JOIN_VARIANTS

#include <emmintrin.h>

#include <cstdint>

#define UTF16_SPAN_JOINER_TARGET __attribute__((target("sse2")))
#include "core/Utf16SpanJoinerBody.h"

namespace {

// Two 16-byte vectors of eight units each. A unit loads into a 16-bit lane with its first byte
// low, so a big-endian unit sits in its lane with its halves swapped, and so do the values
// sought.
class Sse2Utf16Chunk {
  public:
    static constexpr size_t kBytes = 32;

    UTF16_SPAN_JOINER_TARGET explicit Sse2Utf16Chunk(Utf16ByteOrder order)
        : m_shift(order == Utf16ByteOrder::littleEndian ? 0 : 8),
          m_lineFeed(Lanes('\n')),
          m_carriageReturn(Lanes('\r')),
          m_endOfText(Lanes('\x1a')),
          m_bit4(Lanes(0x10)) {}

    UTF16_SPAN_JOINER_TARGET uint32_t Stops(const char* bytes) const {
        // U+000A and U+001A differ only in bit 4.
        return Bits(_mm_cmpeq_epi16(_mm_or_si128(Low(bytes), m_bit4), m_endOfText),
                    _mm_cmpeq_epi16(_mm_or_si128(High(bytes), m_bit4), m_endOfText));
    }

    UTF16_SPAN_JOINER_TARGET Utf16ChunkMasks Classify(const char* bytes) const {
        const __m128i low = Low(bytes);
        const __m128i high = High(bytes);
        return {
            Bits(_mm_cmpeq_epi16(low, m_lineFeed), _mm_cmpeq_epi16(high, m_lineFeed)),
            Bits(_mm_cmpeq_epi16(low, m_carriageReturn), _mm_cmpeq_epi16(high, m_carriageReturn)),
            Bits(_mm_cmpeq_epi16(low, m_endOfText), _mm_cmpeq_epi16(high, m_endOfText))};
    }

    UTF16_SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), Low(from));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16), High(from));
    }

  private:
    UTF16_SPAN_JOINER_TARGET __m128i Lanes(int ascii) const {
        return _mm_set1_epi16(static_cast<int16_t>(ascii << m_shift));
    }
    UTF16_SPAN_JOINER_TARGET static __m128i Low(const char* bytes) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
    }
    UTF16_SPAN_JOINER_TARGET static __m128i High(const char* bytes) {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16));
    }
    // One bit per unit, at its first byte.
    UTF16_SPAN_JOINER_TARGET static uint32_t Bits(__m128i low, __m128i high) {
        return (static_cast<uint32_t>(_mm_movemask_epi8(low)) |
                static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16) &
               0x55555555u;
    }

    int m_shift;
    __m128i m_lineFeed;
    __m128i m_carriageReturn;
    __m128i m_endOfText;
    __m128i m_bit4;
};

}  // namespace

extern const Utf16SpanJoinVariant kSse2Utf16SpanJoinVariant = {"sse2",
                                                               JoinUtf16SpanWith<Sse2Utf16Chunk>};

#endif

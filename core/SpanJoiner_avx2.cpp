#include "core/SpanJoinerVariants.h"
#include "core/Utf16SpanJoinerVariants.h"

#if STRANDEL_X86_SPAN_JOIN_VARIANTS

#include <immintrin.h>

#include <cstdint>

// Only these functions use AVX2 and POPCNT, so the program still starts on processors without
// them.
#define SPAN_JOINER_TARGET __attribute__((target("avx2,popcnt")))
#include "core/SpanJoinerBody.h"
#include "core/Utf16SpanJoinerBody.h"

namespace {

SPAN_JOINER_TARGET inline __m256i Load(const char* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

// One bit for each byte of the 32 at `bytes` that is LF or the end-of-text byte.
SPAN_JOINER_TARGET inline uint32_t ByteStopBits(const char* bytes) {
    // LF (0x0A) and the end-of-text byte (0x1A) differ only in bit 4.
    const __m256i bit4 = _mm256_set1_epi8(0x10);
    const __m256i stop = _mm256_set1_epi8(0x1a);
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_or_si256(Load(bytes), bit4), stop)));
}

// One bit for each UTF-16 unit of the 32 bytes at `bytes` that is U+000A or U+001A, at the
// unit's first byte. A unit loads into a 16-bit lane with its first byte low, so a big-endian
// unit sits in its lane with its halves swapped, and so do the values sought.
template <Utf16ByteOrder kOrder>
SPAN_JOINER_TARGET inline uint32_t Utf16StopBits(const char* bytes) {
    constexpr int kShift = kOrder == Utf16ByteOrder::littleEndian ? 0 : 8;
    // U+000A and U+001A differ only in bit 4.
    const __m256i bit4 = _mm256_set1_epi16(static_cast<int16_t>(0x10 << kShift));
    const __m256i stop = _mm256_set1_epi16(static_cast<int16_t>(0x1a << kShift));
    return static_cast<uint32_t>(
               _mm256_movemask_epi8(_mm256_cmpeq_epi16(_mm256_or_si256(Load(bytes), bit4), stop))) &
           0x55555555u;
}

#if STRANDEL_WIDE_MASK_SPAN_JOIN_VARIANTS

// Two 32-byte vectors per chunk, with 64-bit masks; StopBits finds the stops of each.
template <uint32_t (*StopBits)(const char*)>
struct Avx2Chunk {
    using Mask = uint64_t;
    static constexpr size_t kBytes = 64;
    static constexpr size_t kCopyStoreBytes = 32;

    SPAN_JOINER_TARGET static Mask Both(uint32_t low, uint32_t high) {
        return low | static_cast<Mask>(high) << 32;
    }

    SPAN_JOINER_TARGET static Mask Stops(const char* bytes) {
        return Both(StopBits(bytes), StopBits(bytes + 32));
    }

    static constexpr bool kCountsInOneInstruction = true;
    SPAN_JOINER_TARGET static unsigned Count(Mask mask) { return CountBits(mask); }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), Load(from + 32));
    }
};

#endif

// One 32-byte vector per chunk, the 32-bit program's: a 32-bit processor shifts and counts 64-bit
// masks in two halves, which costs more per line end than the wider chunk saves.
template <uint32_t (*StopBits)(const char*)>
struct Avx2HalvedChunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kCopyStoreBytes = 32;

    SPAN_JOINER_TARGET static Mask Stops(const char* bytes) { return StopBits(bytes); }

    static constexpr bool kCountsInOneInstruction = true;
    SPAN_JOINER_TARGET static unsigned Count(Mask mask) { return CountBits(mask); }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
    }
};

#if STRANDEL_WIDE_MASK_SPAN_JOIN_VARIANTS
template <Utf16ByteOrder kOrder>
using Avx2Utf16Chunk = Avx2Chunk<Utf16StopBits<kOrder>>;
#endif
template <Utf16ByteOrder kOrder>
using Avx2HalvedUtf16Chunk = Avx2HalvedChunk<Utf16StopBits<kOrder>>;

}  // namespace

#if STRANDEL_WIDE_MASK_SPAN_JOIN_VARIANTS
extern const SpanJoinVariant kAvx2SpanJoinVariant = {"avx2", JoinSpanWith<Avx2Chunk<ByteStopBits>>};
extern const Utf16SpanJoinVariant kAvx2Utf16SpanJoinVariant = {"avx2",
                                                               JoinUtf16SpanWith<Avx2Utf16Chunk>};
#endif
extern const SpanJoinVariant kAvx2HalvedSpanJoinVariant = {
    "avx2-32", JoinSpanWith<Avx2HalvedChunk<ByteStopBits>>};
extern const Utf16SpanJoinVariant kAvx2HalvedUtf16SpanJoinVariant = {
    "avx2-32", JoinUtf16SpanWith<Avx2HalvedUtf16Chunk>};

#endif

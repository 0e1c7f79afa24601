#include "core/JoinVariantsBuilt.h"

#if STRANDEL_X86_JOIN_VARIANTS

#include <immintrin.h>

#include <cstdint>

// Only these functions use AVX2 and POPCNT, so the program still starts on processors without
// them.
#define JOIN_TARGET __attribute__((target("avx2,popcnt")))
#include "core/BitScan.h"
#include "core/LineByLineJoin.h"

namespace {

JOIN_TARGET inline __m256i Load(const char* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

// A vector of the unit of the ASCII character `ascii`. A 16-bit unit loads into its lane with its
// first byte low, so a big-endian unit sits there with its halves swapped, and so does this.
template <class Unit>
JOIN_TARGET inline __m256i UnitsOf(char ascii) {
    if constexpr (Unit::kBytes == 1)
        return _mm256_set1_epi8(ascii);
    else
        return _mm256_set1_epi16(static_cast<int16_t>(ascii << 8 * Unit::kLow));
}

template <class Unit>
JOIN_TARGET inline __m256i EqualUnits(__m256i a, __m256i b) {
    if constexpr (Unit::kBytes == 1)
        return _mm256_cmpeq_epi8(a, b);
    else
        return _mm256_cmpeq_epi16(a, b);
}

// One bit for each unit of the 32 bytes at `bytes` that is LF or the end of text, at the unit's
// first byte. LF and the end of text differ only in bit 4.
template <class Unit>
JOIN_TARGET inline uint32_t StopBits(const char* bytes) {
    const __m256i stops =
        EqualUnits<Unit>(_mm256_or_si256(Load(bytes), UnitsOf<Unit>(0x10)), UnitsOf<Unit>(0x1a));
    return static_cast<uint32_t>(_mm256_movemask_epi8(stops)) & Unit::kStartBits;
}

#if STRANDEL_WIDE_MASK_JOIN_VARIANTS

// Two 32-byte vectors per chunk, with 64-bit masks.
template <class Unit>
struct Avx2Chunk {
    using Mask = uint64_t;
    static constexpr size_t kBytes = 64;
    static constexpr size_t kCopyStoreBytes = 32;

    JOIN_TARGET static Mask Stops(const char* bytes) {
        return StopBits<Unit>(bytes) | static_cast<Mask>(StopBits<Unit>(bytes + 32)) << 32;
    }

    static constexpr bool kCountsInOneInstruction = true;
    JOIN_TARGET static unsigned Count(Mask mask) { return CountBits(mask); }

    JOIN_TARGET static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), Load(from + 32));
    }
};

#endif

// One 32-byte vector per chunk, the 32-bit program's: a 32-bit processor shifts and counts 64-bit
// masks in two halves, which costs more per line end than the wider chunk saves.
template <class Unit>
struct Avx2HalvedChunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kCopyStoreBytes = 32;

    JOIN_TARGET static Mask Stops(const char* bytes) { return StopBits<Unit>(bytes); }

    static constexpr bool kCountsInOneInstruction = true;
    JOIN_TARGET static unsigned Count(Mask mask) { return CountBits(mask); }

    JOIN_TARGET static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
    }
};

}  // namespace

#if STRANDEL_WIDE_MASK_JOIN_VARIANTS
extern const JoinVariant kAvx2JoinVariant = LineByLineVariant<Avx2Chunk>("avx2");
#endif
extern const JoinVariant kAvx2HalvedJoinVariant = LineByLineVariant<Avx2HalvedChunk>("avx2-32");

#endif

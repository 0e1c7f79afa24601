#include "core/SpanJoinerVariants.h"

#if STRANDEL_X86_SPAN_JOIN_VARIANTS

#include <immintrin.h>

#include <cstdint>

// Only these functions use AVX2 and BMI2, so the program still starts on processors without
// them.
#define SPAN_JOINER_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))
#include "core/SpanJoinerMasks.h"

namespace {

// Shuffle indices for 8 bytes, followed by 8 CRs: `leaveOut`, for each set of bytes kept,
// packs them to the front and leaves the CRs where they are; `putIn`, for each set of bytes to
// have a CR before them, spreads the bytes and puts CR before those.
struct ShuffleIndices {
    alignas(16) uint8_t leaveOut[256][16];
    alignas(16) uint8_t putIn[256][16];
};

constexpr ShuffleIndices MakeShuffleIndices() {
    ShuffleIndices indices{};
    for (unsigned bytes = 0; bytes < 256; ++bytes) {
        unsigned packed = 0;
        unsigned spread = 0;
        for (unsigned byte = 0; byte < 8; ++byte) {
            if ((bytes >> byte) & 1)
                indices.leaveOut[bytes][packed++] = static_cast<uint8_t>(byte);
            if ((bytes >> byte) & 1)
                indices.putIn[bytes][spread++] = 8;
            indices.putIn[bytes][spread++] = static_cast<uint8_t>(byte);
        }
        while (packed < 8)
            indices.leaveOut[bytes][packed++] = 0x80;
        for (unsigned cr = 8; cr < 16; ++cr)
            indices.leaveOut[bytes][cr] = static_cast<uint8_t>(cr);
        while (spread < 16)
            indices.putIn[bytes][spread++] = 0x80;
    }
    return indices;
}

constexpr ShuffleIndices kShuffleIndices = MakeShuffleIndices();

SPAN_JOINER_TARGET inline __m256i Load(const char* bytes) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
}

SPAN_JOINER_TARGET inline uint32_t Equal(__m256i bytes, char value) {
    return static_cast<uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(value))));
}

// LF (0x0A) and the end-of-text byte (0x1A) differ only in bit 4.
SPAN_JOINER_TARGET inline uint32_t StopBits(__m256i bytes) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(_mm256_or_si256(bytes, _mm256_set1_epi8(0x10)), _mm256_set1_epi8(0x1a))));
}

SPAN_JOINER_TARGET inline __m256i Pair(const uint8_t* first, const uint8_t* second) {
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(first))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(second)), 1);
}

// Rewrites the 16 bytes of `joined`, whose line ends are joined already, 8 at a time: leaves out
// the bytes not `kept` (the CRs of CR LF) and puts a CR before each byte of `crsBefore` (the
// LF that ends a group), each with a shuffle. Returns the bytes written; stores up to 16 bytes
// beyond them.
SPAN_JOINER_TARGET inline unsigned RewriteSixteen(char* to,
                                                  __m128i joined,
                                                  uint32_t kept,
                                                  uint32_t crsBefore) {
    const uint32_t firstKept = kept & 0xff;
    const uint32_t secondKept = (kept >> 8) & 0xff;
    // A CR goes only before an LF, which is always kept: its place among the bytes kept.
    const uint32_t firstCrs = _pext_u32(crsBefore & 0xff, firstKept);
    const uint32_t secondCrs = _pext_u32((crsBefore >> 8) & 0xff, secondKept);
    // Each 16-byte lane: 8 bytes of `joined`, then 8 CRs.
    const __m256i pieces = _mm256_blend_epi32(
        _mm256_permute4x64_epi64(_mm256_castsi128_si256(joined), _MM_SHUFFLE(1, 1, 0, 0)),
        _mm256_set1_epi8('\r'), 0xCC);
    const __m256i packed = _mm256_shuffle_epi8(
        pieces, Pair(kShuffleIndices.leaveOut[firstKept], kShuffleIndices.leaveOut[secondKept]));
    const __m256i rewritten = _mm256_shuffle_epi8(
        packed, Pair(kShuffleIndices.putIn[firstCrs], kShuffleIndices.putIn[secondCrs]));
    const unsigned firstLength = static_cast<unsigned>(_mm_popcnt_u32(firstKept | firstCrs << 8));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm256_castsi256_si128(rewritten));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + firstLength),
                     _mm256_extracti128_si256(rewritten, 1));
    return firstLength + static_cast<unsigned>(_mm_popcnt_u32(secondKept | secondCrs << 8));
}

// Rewrites the 32 bytes of `joined`, whose line ends are joined already.
SPAN_JOINER_TARGET inline size_t RewriteThirtyTwo(char* to,
                                                  __m256i joined,
                                                  uint32_t kept,
                                                  uint32_t crsBefore) {
    const unsigned firstLength =
        RewriteSixteen(to, _mm256_castsi256_si128(joined), kept, crsBefore);
    return firstLength + RewriteSixteen(to + firstLength, _mm256_extracti128_si256(joined, 1),
                                        kept >> 16, crsBefore >> 16);
}

SPAN_JOINER_TARGET inline __m256i JoinLineEnds(__m256i bytes, uint32_t commas) {
    // Each bit of `commas` to its byte: the byte's own bit of the mask, moved to the top.
    const __m256i byteOfBit = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2,
                                               2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bitInByte = _mm256_set1_epi64x(static_cast<int64_t>(0x8040201008040201u));
    const __m256i maskBytes =
        _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int32_t>(commas)), byteOfBit);
    const __m256i isComma = _mm256_cmpeq_epi8(_mm256_and_si256(maskBytes, bitInByte), bitInByte);
    return _mm256_blendv_epi8(bytes, _mm256_set1_epi8(','), isComma);
}

#if defined(__x86_64__)

// Two 32-byte vectors per chunk, with 64-bit masks.
struct Avx2Bmi2Chunk {
    using Mask = uint64_t;
    static constexpr size_t kBytes = 64;

    SPAN_JOINER_TARGET static Mask Both(uint32_t low, uint32_t high) {
        return low | static_cast<Mask>(high) << 32;
    }

    SPAN_JOINER_TARGET static Mask Stops(const char* bytes) {
        return Both(StopBits(Load(bytes)), StopBits(Load(bytes + 32)));
    }
    SPAN_JOINER_TARGET static Mask LineFeeds(const char* bytes) {
        return Both(Equal(Load(bytes), '\n'), Equal(Load(bytes + 32), '\n'));
    }
    SPAN_JOINER_TARGET static Mask CarriageReturns(const char* bytes) {
        return Both(Equal(Load(bytes), '\r'), Equal(Load(bytes + 32), '\r'));
    }
    SPAN_JOINER_TARGET static Mask EndsOfText(const char* bytes) {
        return Both(Equal(Load(bytes), 0x1a), Equal(Load(bytes + 32), 0x1a));
    }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), Load(from + 32));
    }

    SPAN_JOINER_TARGET static unsigned Count(Mask mask) {
        return static_cast<unsigned>(_mm_popcnt_u64(mask));
    }

    SPAN_JOINER_TARGET static Mask Deposit(Mask pattern, Mask mask) {
        return _pdep_u64(pattern, mask);
    }

    SPAN_JOINER_TARGET static size_t Rewrite(char* to,
                                             const char* from,
                                             Mask lineFeeds,
                                             Mask groupEnds,
                                             Mask crsBeforeLf) {
        const Mask commas = lineFeeds & ~groupEnds;
        const Mask kept = ~crsBeforeLf;
        const size_t firstLength =
            RewriteThirtyTwo(to, JoinLineEnds(Load(from), static_cast<uint32_t>(commas)),
                             static_cast<uint32_t>(kept), static_cast<uint32_t>(groupEnds));
        return firstLength +
               RewriteThirtyTwo(to + firstLength,
                                JoinLineEnds(Load(from + 32), static_cast<uint32_t>(commas >> 32)),
                                static_cast<uint32_t>(kept >> 32),
                                static_cast<uint32_t>(groupEnds >> 32));
    }
};

#else

// One 32-byte vector per chunk, with masks of 32 bits, which a 32-bit processor holds in one
// register.
struct Avx2Bmi2Chunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;

    SPAN_JOINER_TARGET static Mask Stops(const char* bytes) { return StopBits(Load(bytes)); }
    SPAN_JOINER_TARGET static Mask LineFeeds(const char* bytes) { return Equal(Load(bytes), '\n'); }
    SPAN_JOINER_TARGET static Mask CarriageReturns(const char* bytes) {
        return Equal(Load(bytes), '\r');
    }
    SPAN_JOINER_TARGET static Mask EndsOfText(const char* bytes) {
        return Equal(Load(bytes), 0x1a);
    }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
    }

    SPAN_JOINER_TARGET static unsigned Count(Mask mask) {
        return static_cast<unsigned>(_mm_popcnt_u32(mask));
    }

    SPAN_JOINER_TARGET static Mask Deposit(Mask pattern, Mask mask) {
        return _pdep_u32(pattern, mask);
    }

    SPAN_JOINER_TARGET static size_t Rewrite(char* to,
                                             const char* from,
                                             Mask lineFeeds,
                                             Mask groupEnds,
                                             Mask crsBeforeLf) {
        return RewriteThirtyTwo(to, JoinLineEnds(Load(from), lineFeeds & ~groupEnds), ~crsBeforeLf,
                                groupEnds);
    }
};

#endif

}  // namespace

extern const SpanJoinVariant kAvx2Bmi2SpanJoinVariant = {"avx2-bmi2",
                                                         JoinSpanByChunks<Avx2Bmi2Chunk>};

#endif

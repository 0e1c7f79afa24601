#include "core/SpanJoinerVariants.h"

#if STRANDEL_X86_SPAN_JOIN_VARIANTS

#include <immintrin.h>

#include <cstdint>

// Only these functions use AVX-512 and BMI2, so the program still starts on processors without
// them.
#define SPAN_JOINER_TARGET \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
#include "core/SpanJoinerMasks.h"

namespace {

// Byte indices for VPERMT2B that give each byte two slots, a CR from the second vector and then
// the byte itself from the first: for the first and the second half of a vector of 64 bytes
// (`wide`), and of one of 32 bytes (`narrow`).
struct SlotIndices {
    alignas(64) uint8_t wide[2][64];
    alignas(32) uint8_t narrow[2][32];
};

constexpr SlotIndices MakeSlotIndices() {
    SlotIndices indices{};
    for (unsigned half = 0; half < 2; ++half) {
        for (unsigned slot = 0; slot < 64; ++slot)
            indices.wide[half][slot] = slot % 2 ? 32 * half + slot / 2 : 64;
        for (unsigned slot = 0; slot < 32; ++slot)
            indices.narrow[half][slot] = slot % 2 ? 16 * half + slot / 2 : 32;
    }
    return indices;
}

constexpr SlotIndices kSlotIndices = MakeSlotIndices();

// Which slots to keep, two bits a byte, the CR's first: the bytes of `kept`, and a CR before
// each byte of `crsBefore`.
template <class Mask>
SPAN_JOINER_TARGET Mask KeptSlots(Mask kept, Mask crsBefore) {
    constexpr Mask kByteSlots = static_cast<Mask>(0xAAAAAAAAAAAAAAAAu);
    if constexpr (sizeof(Mask) > 4)
        return _pdep_u64(kept, kByteSlots) | _pdep_u64(crsBefore, ~kByteSlots);
    else
        return _pdep_u32(kept, kByteSlots) | _pdep_u32(crsBefore, ~kByteSlots);
}

#if STRANDEL_AVX512_SPAN_JOIN_VARIANT

// One 64-byte vector per chunk: the comparisons give their 64-bit masks directly. Each half of
// the chunk is spread to two slots a byte, a CR and the byte, and the processor's compress
// instruction keeps the slots wanted: it leaves out the CRs of CR LF and puts a CR before the
// LF that ends a group, with no branch for either.
struct Avx512Chunk {
    using Mask = uint64_t;
    static constexpr size_t kBytes = 64;

    SPAN_JOINER_TARGET static __m512i Load(const char* bytes) { return _mm512_loadu_si512(bytes); }

    SPAN_JOINER_TARGET static Mask Equal(const char* bytes, char value) {
        return _mm512_cmpeq_epi8_mask(Load(bytes), _mm512_set1_epi8(value));
    }

    // LF (0x0A) and the end-of-text byte (0x1A) differ only in bit 4.
    SPAN_JOINER_TARGET static Mask Stops(const char* bytes) {
        return _mm512_cmpeq_epi8_mask(_mm512_or_si512(Load(bytes), _mm512_set1_epi8(0x10)),
                                      _mm512_set1_epi8(0x1a));
    }

    SPAN_JOINER_TARGET static Mask LineFeeds(const char* bytes) { return Equal(bytes, '\n'); }
    SPAN_JOINER_TARGET static Mask CarriageReturns(const char* bytes) { return Equal(bytes, '\r'); }
    SPAN_JOINER_TARGET static Mask EndsOfText(const char* bytes) { return Equal(bytes, 0x1a); }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm512_storeu_si512(to, Load(from));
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
        const __m512i joined =
            _mm512_mask_mov_epi8(Load(from), lineFeeds & ~groupEnds, _mm512_set1_epi8(','));
        const __m512i carriageReturns = _mm512_set1_epi8('\r');
        const Mask kept = ~crsBeforeLf;
        const Mask firstKept = KeptSlots(kept, groupEnds);
        const Mask secondKept = KeptSlots(kept >> 32, groupEnds >> 32);
        const unsigned firstLength = Count(firstKept);
        _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(
                                    firstKept, _mm512_permutex2var_epi8(
                                                   joined, _mm512_load_si512(kSlotIndices.wide[0]),
                                                   carriageReturns)));
        _mm512_storeu_si512(
            to + firstLength,
            _mm512_maskz_compress_epi8(
                secondKept, _mm512_permutex2var_epi8(
                                joined, _mm512_load_si512(kSlotIndices.wide[1]), carriageReturns)));
        return firstLength + Count(secondKept);
    }
};

#endif

// One 32-byte vector per chunk, with masks of 32 bits, which a 32-bit processor holds in one
// register: otherwise the same as Avx512Chunk. 64-bit programs have it too, where the 64-byte
// chunk is faster, so that the 32-bit program's join runs in their tests.
struct Avx512HalfChunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;

    SPAN_JOINER_TARGET static __m256i Load(const char* bytes) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    }

    SPAN_JOINER_TARGET static Mask Equal(const char* bytes, char value) {
        return _mm256_cmpeq_epi8_mask(Load(bytes), _mm256_set1_epi8(value));
    }

    SPAN_JOINER_TARGET static Mask Stops(const char* bytes) {
        return _mm256_cmpeq_epi8_mask(_mm256_or_si256(Load(bytes), _mm256_set1_epi8(0x10)),
                                      _mm256_set1_epi8(0x1a));
    }

    SPAN_JOINER_TARGET static Mask LineFeeds(const char* bytes) { return Equal(bytes, '\n'); }
    SPAN_JOINER_TARGET static Mask CarriageReturns(const char* bytes) { return Equal(bytes, '\r'); }
    SPAN_JOINER_TARGET static Mask EndsOfText(const char* bytes) { return Equal(bytes, 0x1a); }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
    }

    SPAN_JOINER_TARGET static unsigned Count(Mask mask) {
        return static_cast<unsigned>(_mm_popcnt_u32(mask));
    }

    SPAN_JOINER_TARGET static Mask Deposit(Mask pattern, Mask mask) {
        return _pdep_u32(pattern, mask);
    }

    SPAN_JOINER_TARGET static __m256i Indices(const uint8_t* indices) {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(indices));
    }

    SPAN_JOINER_TARGET static size_t Rewrite(char* to,
                                             const char* from,
                                             Mask lineFeeds,
                                             Mask groupEnds,
                                             Mask crsBeforeLf) {
        const __m256i joined =
            _mm256_mask_mov_epi8(Load(from), lineFeeds & ~groupEnds, _mm256_set1_epi8(','));
        const __m256i carriageReturns = _mm256_set1_epi8('\r');
        const Mask kept = ~crsBeforeLf;
        const Mask firstKept = KeptSlots(kept, groupEnds);
        const Mask secondKept = KeptSlots(kept >> 16, groupEnds >> 16);
        const unsigned firstLength = Count(firstKept);
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(to),
            _mm256_maskz_compress_epi8(
                firstKept, _mm256_permutex2var_epi8(joined, Indices(kSlotIndices.narrow[0]),
                                                    carriageReturns)));
        _mm256_storeu_si256(
            reinterpret_cast<__m256i*>(to + firstLength),
            _mm256_maskz_compress_epi8(
                secondKept, _mm256_permutex2var_epi8(joined, Indices(kSlotIndices.narrow[1]),
                                                     carriageReturns)));
        return firstLength + Count(secondKept);
    }
};

}  // namespace

#if STRANDEL_AVX512_SPAN_JOIN_VARIANT
extern const SpanJoinVariant kAvx512SpanJoinVariant = {"avx512", JoinSpanByChunks<Avx512Chunk>};
#endif
extern const SpanJoinVariant kAvx512HalfSpanJoinVariant = {"avx512-32",
                                                           JoinSpanByChunks<Avx512HalfChunk>};

#endif

#include "core/JoinVariantsBuilt.h"

#if STRANDEL_X86_JOIN_VARIANTS

#include <immintrin.h>

#include <cstdint>

// Only these functions use AVX-512 and BMI2, so the program still starts on processors without
// them.
#define JOIN_TARGET \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi,bmi2,popcnt")))
#include "core/CompressJoin.h"

namespace {

// Byte indices for VPERMT2B that give each byte of one half of a 64-byte vector two slots: the
// byte at the same place in the second vector, then the byte itself from the first. With a
// vector of CRs second, a CR and the byte.
struct SlotIndices {
    alignas(64) uint8_t half[2][64];
};

constexpr SlotIndices MakeSlotIndices() {
    SlotIndices indices{};
    for (unsigned half = 0; half < 2; ++half) {
        for (unsigned slot = 0; slot < 64; ++slot) {
            const unsigned byte = 32 * half + slot / 2;
            indices.half[half][slot] = static_cast<uint8_t>(slot % 2 ? byte : 64 + byte);
        }
    }
    return indices;
}

constexpr SlotIndices kSlotIndices = MakeSlotIndices();

JOIN_TARGET inline __m512i SlotIndicesOf(unsigned half) {
    return _mm512_load_si512(kSlotIndices.half[half]);
}

// How a chunk's 64-bit masks are counted, deposited and spread to slots; the two ways differ
// only in speed. Each has these static functions:
//   unsigned Count(uint64_t mask);                     the bits set
//   uint64_t Deposit(uint64_t pattern, uint64_t mask); the i-th set bit of `mask` for each bit i
//                                                      of `pattern` (pdep)
//   __mmask64 KeptSlots(unsigned half, uint64_t kept, uint64_t crsBefore);
//       which of the slots of the chunk's `half` to keep, two a byte, the CR's first: the
//       bytes of `kept`, and a CR before each byte of `crsBefore`

#if STRANDEL_WIDE_MASK_JOIN_VARIANTS

// A 64-bit processor counts and deposits the bits of a 64-bit mask with one instruction each.
struct WholeMaskBits {
    JOIN_TARGET static unsigned Count(uint64_t mask) { return CountBits(mask); }

    JOIN_TARGET static uint64_t Deposit(uint64_t pattern, uint64_t mask) {
        return _pdep_u64(pattern, mask);
    }

    JOIN_TARGET static __mmask64 KeptSlots(unsigned half, uint64_t kept, uint64_t crsBefore) {
        constexpr uint64_t kByteSlots = 0xAAAAAAAAAAAAAAAAu;
        return _pdep_u64(kept >> 32 * half, kByteSlots) |
               _pdep_u64(crsBefore >> 32 * half, ~kByteSlots);
    }
};

#endif

// A 32-bit processor has those instructions for 32 bits only: it counts and deposits in two
// halves, and spreads the masks to slots as bytes in vector registers, the same way as the
// chunk's bytes. 64-bit programs have it too, so that the 32-bit program's join runs in their
// tests.
struct HalvedMaskBits {
    JOIN_TARGET static uint32_t Low(uint64_t mask) { return static_cast<uint32_t>(mask); }
    JOIN_TARGET static uint32_t High(uint64_t mask) { return static_cast<uint32_t>(mask >> 32); }

    JOIN_TARGET static unsigned Count(uint64_t mask) {
        return CountBits(Low(mask)) + CountBits(High(mask));
    }

    JOIN_TARGET static uint64_t Deposit(uint64_t pattern, uint64_t mask) {
        const uint32_t low = _pdep_u32(Low(pattern), Low(mask));
        const uint64_t rest = pattern >> CountBits(Low(mask));
        return low | uint64_t{_pdep_u32(Low(rest), High(mask))} << 32;
    }

    JOIN_TARGET static __mmask64 KeptSlots(unsigned half, uint64_t kept, uint64_t crsBefore) {
        return _mm512_movepi8_mask(_mm512_permutex2var_epi8(
            _mm512_movm_epi8(kept), SlotIndicesOf(half), _mm512_movm_epi8(crsBefore)));
    }
};

// One 64-byte vector per chunk: the comparisons give their 64-bit masks directly. Each half of
// the chunk is spread to two slots a byte, a CR and the byte, and the processor's compress
// instruction keeps the slots wanted: it leaves out the CRs of CR LF and puts a CR before the
// LF that ends a group, with no branch for either.
template <class MaskBits>
struct Avx512Chunk {
    using Mask = uint64_t;
    static constexpr size_t kBytes = 64;

    JOIN_TARGET static __m512i Load(const char* bytes) { return _mm512_loadu_si512(bytes); }

    JOIN_TARGET static Mask Equal(const char* bytes, char value) {
        return _mm512_cmpeq_epi8_mask(Load(bytes), _mm512_set1_epi8(value));
    }

    // LF (0x0A) and the end-of-text byte (0x1A) differ only in bit 4.
    JOIN_TARGET static Mask Stops(const char* bytes) {
        return _mm512_cmpeq_epi8_mask(_mm512_or_si512(Load(bytes), _mm512_set1_epi8(0x10)),
                                      _mm512_set1_epi8(0x1a));
    }

    JOIN_TARGET static Mask LineFeeds(const char* bytes) { return Equal(bytes, '\n'); }
    JOIN_TARGET static Mask CarriageReturns(const char* bytes) { return Equal(bytes, '\r'); }
    JOIN_TARGET static Mask EndsOfText(const char* bytes) { return Equal(bytes, 0x1a); }

    JOIN_TARGET static void Copy(char* to, const char* from) {
        _mm512_storeu_si512(to, Load(from));
    }

    JOIN_TARGET static unsigned Count(Mask mask) { return MaskBits::Count(mask); }

    JOIN_TARGET static Mask Deposit(Mask pattern, Mask mask) {
        return MaskBits::Deposit(pattern, mask);
    }

    JOIN_TARGET static size_t Rewrite(char* to,
                                      const char* from,
                                      Mask lineFeeds,
                                      Mask groupEnds,
                                      Mask crsBeforeLf) {
        const __m512i joined =
            _mm512_mask_mov_epi8(Load(from), lineFeeds & ~groupEnds, _mm512_set1_epi8(','));
        const __m512i carriageReturns = _mm512_set1_epi8('\r');
        const Mask kept = ~crsBeforeLf;
        const __mmask64 firstKept = MaskBits::KeptSlots(0, kept, groupEnds);
        const __mmask64 secondKept = MaskBits::KeptSlots(1, kept, groupEnds);
        const unsigned firstLength = Count(firstKept);
        _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(
                                    firstKept, _mm512_permutex2var_epi8(joined, SlotIndicesOf(0),
                                                                        carriageReturns)));
        _mm512_storeu_si512(
            to + firstLength,
            _mm512_maskz_compress_epi8(
                secondKept, _mm512_permutex2var_epi8(joined, SlotIndicesOf(1), carriageReturns)));
        return firstLength + Count(secondKept);
    }
};

}  // namespace

#if STRANDEL_WIDE_MASK_JOIN_VARIANTS
extern JoinSpanFunction* const kAvx512ByteJoin = JoinByCompress<Avx512Chunk<WholeMaskBits>>;
#endif
extern JoinSpanFunction* const kAvx512HalvedByteJoin = JoinByCompress<Avx512Chunk<HalvedMaskBits>>;

#endif

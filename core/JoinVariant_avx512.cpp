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

#if STRANDEL_WIDE_MASK_JOIN_VARIANTS

// One 64-byte vector per chunk, the 64-bit program's: the comparisons give their 64-bit masks
// directly, and a 64-bit processor counts and deposits their bits with one instruction each.
// Each half of the chunk is spread to two slots a byte, a CR and the byte, and the processor's
// compress instruction keeps the slots wanted: it leaves out the CRs of CR LF and puts a CR
// before the LF that ends a group, with no branch for either.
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

    JOIN_TARGET static unsigned Count(Mask mask) { return CountBits(mask); }

    JOIN_TARGET static Mask Deposit(Mask pattern, Mask mask) { return _pdep_u64(pattern, mask); }

    // Which of the slots of the chunk's `half` to keep, two a byte, the CR's first: the bytes
    // of `kept`, and a CR before each byte of `crsBefore`.
    JOIN_TARGET static __mmask64 KeptSlots(unsigned half, Mask kept, Mask crsBefore) {
        constexpr uint64_t kByteSlots = 0xAAAAAAAAAAAAAAAAu;
        return _pdep_u64(kept >> 32 * half, kByteSlots) |
               _pdep_u64(crsBefore >> 32 * half, ~kByteSlots);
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
        const __mmask64 firstKept = KeptSlots(0, kept, groupEnds);
        const __mmask64 secondKept = KeptSlots(1, kept, groupEnds);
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

#endif

// The same chunk of 64 bytes for the 32-bit program. Its processor counts and deposits bits 32 at
// a time, and moves a 64-bit mask between its own registers and a mask register only through
// memory: as two 32-bit stores and one 64-bit load, which cannot take its bytes from the stores
// and waits for them (a stall of every chunk: 1.8 GB/s on short lines where the AVX2 join ran
// 8), and where the mask registers are spilled, slower still. So every mask that the registers
// carry is one of 32 bits: each half of the chunk is compared as AVX2 compares, straight into a
// register, and rewritten with masks of its own; the only 64-bit masks, those of the slots to
// keep, are made from vectors and used where they are. 64-bit programs have it too, so that it
// runs in their tests.
struct Avx512HalvedChunk {
    using Mask = uint64_t;
    static constexpr size_t kBytes = 64;

    JOIN_TARGET static __m256i LoadHalf(const char* bytes) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    }

    JOIN_TARGET static uint32_t Low(Mask mask) { return static_cast<uint32_t>(mask); }
    JOIN_TARGET static uint32_t High(Mask mask) { return static_cast<uint32_t>(mask >> 32); }
    JOIN_TARGET static Mask Both(uint32_t low, uint32_t high) { return low | Mask{high} << 32; }

    JOIN_TARGET static uint32_t EqualInHalf(const char* bytes, char value) {
        return static_cast<uint32_t>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(LoadHalf(bytes), _mm256_set1_epi8(value))));
    }

    JOIN_TARGET static Mask Equal(const char* bytes, char value) {
        return Both(EqualInHalf(bytes, value), EqualInHalf(bytes + 32, value));
    }

    // LF (0x0A) and the end-of-text byte (0x1A) differ only in bit 4.
    JOIN_TARGET static uint32_t StopsInHalf(const char* bytes) {
        return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
            _mm256_or_si256(LoadHalf(bytes), _mm256_set1_epi8(0x10)), _mm256_set1_epi8(0x1a))));
    }

    JOIN_TARGET static Mask Stops(const char* bytes) {
        return Both(StopsInHalf(bytes), StopsInHalf(bytes + 32));
    }

    JOIN_TARGET static Mask LineFeeds(const char* bytes) { return Equal(bytes, '\n'); }
    JOIN_TARGET static Mask CarriageReturns(const char* bytes) { return Equal(bytes, '\r'); }
    JOIN_TARGET static Mask EndsOfText(const char* bytes) { return Equal(bytes, 0x1a); }

    JOIN_TARGET static void Copy(char* to, const char* from) {
        _mm512_storeu_si512(to, _mm512_loadu_si512(from));
    }

    JOIN_TARGET static unsigned Count(Mask mask) {
        return CountBits(Low(mask)) + CountBits(High(mask));
    }

    JOIN_TARGET static Mask Deposit(Mask pattern, Mask mask) {
        const uint32_t low = _pdep_u32(Low(pattern), Low(mask));
        const Mask rest = pattern >> CountBits(Low(mask));
        return Both(low, _pdep_u32(Low(rest), High(mask)));
    }

    // Writes the 32 bytes at `from`, one half of a chunk, and returns the bytes written. The
    // half's masks are spread to slots as bytes in vector registers, the same way as its bytes.
    JOIN_TARGET static size_t RewriteHalf(char* to,
                                          const char* from,
                                          uint32_t lineFeeds,
                                          uint32_t groupEnds,
                                          uint32_t crsBeforeLf) {
        const __m512i joined = _mm512_zextsi256_si512(_mm256_mask_mov_epi8(
            LoadHalf(from), _cvtu32_mask32(lineFeeds & ~groupEnds), _mm256_set1_epi8(',')));
        const __m512i kept = _mm512_zextsi256_si512(_mm256_movm_epi8(_cvtu32_mask32(~crsBeforeLf)));
        const __m512i crsBefore =
            _mm512_zextsi256_si512(_mm256_movm_epi8(_cvtu32_mask32(groupEnds)));
        const __mmask64 keptSlots =
            _mm512_movepi8_mask(_mm512_permutex2var_epi8(kept, SlotIndicesOf(0), crsBefore));
        _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(
                                    keptSlots, _mm512_permutex2var_epi8(joined, SlotIndicesOf(0),
                                                                        _mm512_set1_epi8('\r'))));
        return 32 - CountBits(crsBeforeLf) + CountBits(groupEnds);
    }

    JOIN_TARGET static size_t Rewrite(char* to,
                                      const char* from,
                                      Mask lineFeeds,
                                      Mask groupEnds,
                                      Mask crsBeforeLf) {
        const size_t firstLength =
            RewriteHalf(to, from, Low(lineFeeds), Low(groupEnds), Low(crsBeforeLf));
        return firstLength + RewriteHalf(to + firstLength, from + 32, High(lineFeeds),
                                         High(groupEnds), High(crsBeforeLf));
    }
};

}  // namespace

#if STRANDEL_WIDE_MASK_JOIN_VARIANTS
extern JoinSpanFunction* const kAvx512ByteJoin = JoinByCompress<Avx512Chunk>;
#endif
extern JoinSpanFunction* const kAvx512HalvedByteJoin = JoinByCompress<Avx512HalvedChunk>;

#endif

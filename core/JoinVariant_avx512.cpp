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

// One 32-byte vector per chunk, the 32-bit program's. Its processor counts and deposits bits 32
// at a time, and moves a 64-bit mask between its own registers and a mask register only through
// memory: as two 32-bit stores and one 64-bit load, which cannot take its bytes from the stores
// and waits for them (a stall of every chunk: 1.8 GB/s on short lines where the AVX2 join ran 8).
// So every mask the registers carry is one of 32 bits, compared as AVX2 compares, straight into
// a register; the only 64-bit mask, that of the slots to keep, is made from vectors and used
// where it is. Chunks of 64 bytes in two such halves ran slower: with eight registers of each
// kind, the second half's masks wait on the stack. 64-bit programs have it too, so that it runs
// in their tests.
struct Avx512HalvedChunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;

    JOIN_TARGET static __m256i Load(const char* bytes) {
        return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    }

    JOIN_TARGET static Mask Equal(const char* bytes, char value) {
        return static_cast<Mask>(
            _mm256_movemask_epi8(_mm256_cmpeq_epi8(Load(bytes), _mm256_set1_epi8(value))));
    }

    // LF (0x0A) and the end-of-text byte (0x1A) differ only in bit 4.
    JOIN_TARGET static Mask Stops(const char* bytes) {
        return static_cast<Mask>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
            _mm256_or_si256(Load(bytes), _mm256_set1_epi8(0x10)), _mm256_set1_epi8(0x1a))));
    }

    JOIN_TARGET static Mask LineFeeds(const char* bytes) { return Equal(bytes, '\n'); }
    JOIN_TARGET static Mask CarriageReturns(const char* bytes) { return Equal(bytes, '\r'); }
    JOIN_TARGET static Mask EndsOfText(const char* bytes) { return Equal(bytes, 0x1a); }

    JOIN_TARGET static void Copy(char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), Load(from));
    }

    JOIN_TARGET static unsigned Count(Mask mask) { return CountBits(mask); }

    JOIN_TARGET static Mask Deposit(Mask pattern, Mask mask) { return _pdep_u32(pattern, mask); }

    // The chunk's masks are spread to slots as bytes in vector registers, the same way as its
    // bytes. The slot indices take only the low half of each vector, so the high one may be
    // anything.
    JOIN_TARGET static size_t Rewrite(char* to,
                                      const char* from,
                                      Mask lineFeeds,
                                      Mask groupEnds,
                                      Mask crsBeforeLf) {
        const __m512i joined = _mm512_castsi256_si512(_mm256_mask_mov_epi8(
            Load(from), _cvtu32_mask32(lineFeeds & ~groupEnds), _mm256_set1_epi8(',')));
        const __m512i kept = _mm512_castsi256_si512(_mm256_movm_epi8(_cvtu32_mask32(~crsBeforeLf)));
        const __m512i crsBefore =
            _mm512_castsi256_si512(_mm256_movm_epi8(_cvtu32_mask32(groupEnds)));
        const __mmask64 keptSlots =
            _mm512_movepi8_mask(_mm512_permutex2var_epi8(kept, SlotIndicesOf(0), crsBefore));
        _mm512_storeu_si512(to, _mm512_maskz_compress_epi8(
                                    keptSlots, _mm512_permutex2var_epi8(joined, SlotIndicesOf(0),
                                                                        _mm512_set1_epi8('\r'))));
        return kBytes - CountBits(crsBeforeLf) + CountBits(groupEnds);
    }
};

// How long the lines at the start of `input` are: the bytes of its first KiB (all of it, when it
// is shorter, in whole 32-byte pieces) and the LFs among them. A text's lines are much alike,
// and the first KiB is a small part of what a join is given at a time.
struct LineSample {
    size_t bytes = 0;
    size_t lineFeeds = 0;

    // Lines longer than `lineBytes` on the average.
    bool LinesLongerThan(size_t lineBytes) const { return lineBytes * lineFeeds < bytes; }
};

JOIN_TARGET LineSample SampleLines(const char* input, size_t size) {
    constexpr size_t kSampleBytes = 1024;
    LineSample sample;
    sample.bytes = size < kSampleBytes ? size - size % Avx512HalvedChunk::kBytes : kSampleBytes;
    for (size_t at = 0; at < sample.bytes; at += Avx512HalvedChunk::kBytes)
        sample.lineFeeds += CountBits(Avx512HalvedChunk::LineFeeds(input + at));
    return sample;
}

// Lines longer than this leave most chunks without a line end, and the join laid out for
// copying those runs through them faster: in the 32-bit program on ~2 KiB lines 46 GB/s against
// 36, in the 64-bit one 54-56 against 52, where on ~100-byte lines it was slower in the 64-bit one
// (15.0 against 16.2) and on shorter lines slower in both.
constexpr size_t kLongLineBytes = 256;

// The compress join laid out for the lines of `sample`.
template <class Chunk>
JOIN_TARGET JoinSpanResult JoinByCompressFor(const LineSample& sample,
                                             const char* input,
                                             size_t size,
                                             char* output,
                                             size_t outputRoom,
                                             GroupRule groupRule,
                                             JoinProgress& progress) {
    if (sample.LinesLongerThan(kLongLineBytes))
        return JoinByCompress<Chunk, true>(input, size, output, outputRoom, groupRule, progress);
    return JoinByCompress<Chunk>(input, size, output, outputRoom, groupRule, progress);
}

#if STRANDEL_WIDE_MASK_JOIN_VARIANTS
// The 64-bit program's join of bytes.
JOIN_TARGET JoinSpanResult JoinWideBytes(const char* input,
                                         size_t size,
                                         char* output,
                                         size_t outputRoom,
                                         GroupRule groupRule,
                                         JoinProgress& progress) {
    return JoinByCompressFor<Avx512Chunk>(SampleLines(input, size), input, size, output, outputRoom,
                                          groupRule, progress);
}
#endif

// The 32-bit program's join of bytes. The AVX2 join copies each line whole and writes its end in
// place, with no branch for lines up to 64 bytes: in the 32-bit program on ~30-byte lines it ran
// 11.0 GB/s where this one ran 8.0, on ~50-byte lines 13.3 against 8.2. On shorter lines this one
// is faster (9.0 against 8.5 on ~20-byte lines), and on longer ones (12.4 against 8.3 on
// ~100-byte lines), whose length the AVX2 join's copy loop mispredicts.
JOIN_TARGET JoinSpanResult JoinHalvedBytes(const char* input,
                                           size_t size,
                                           char* output,
                                           size_t outputRoom,
                                           GroupRule groupRule,
                                           JoinProgress& progress) {
    const LineSample sample = SampleLines(input, size);
    if (sample.LinesLongerThan(24) && !sample.LinesLongerThan(64))
        return kAvx2HalvedJoinVariant.bytes(input, size, output, outputRoom, groupRule, progress);
    return JoinByCompressFor<Avx512HalvedChunk>(sample, input, size, output, outputRoom, groupRule,
                                                progress);
}

}  // namespace

#if STRANDEL_WIDE_MASK_JOIN_VARIANTS
extern JoinSpanFunction* const kAvx512ByteJoin = JoinWideBytes;
#endif
extern JoinSpanFunction* const kAvx512HalvedByteJoin = JoinHalvedBytes;

#endif

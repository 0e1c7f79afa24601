#include "core/SpanJoinerVariants.h"

#if STRANDEL_AVX512_SPAN_JOIN_VARIANT

#include <immintrin.h>

#include <cstdint>

// Only these functions use AVX-512 and BMI2, so the program still starts on processors without
// them.
#define SPAN_JOINER_TARGET __attribute__((target("avx512f,avx512bw,avx512vbmi2,bmi,bmi2,popcnt")))
#include "core/SpanJoinerMasks.h"

namespace {

// One 64-byte vector per chunk: the comparisons give their 64-bit masks directly, and the
// processor leaves bytes out and puts CRs in with its compress and expand instructions.
struct Avx512Chunk {
    using Mask = uint64_t;
    static constexpr size_t kBytes = 64;

    SPAN_JOINER_TARGET static __m512i Load(const char* bytes) { return _mm512_loadu_si512(bytes); }

    SPAN_JOINER_TARGET static Mask Equal(const char* bytes, char value) {
        return _mm512_cmpeq_epi8_mask(Load(bytes), _mm512_set1_epi8(value));
    }

    SPAN_JOINER_TARGET static Mask LineFeeds(const char* bytes) { return Equal(bytes, '\n'); }
    SPAN_JOINER_TARGET static Mask CarriageReturns(const char* bytes) { return Equal(bytes, '\r'); }
    SPAN_JOINER_TARGET static Mask EndsOfText(const char* bytes) { return Equal(bytes, 0x1a); }
    SPAN_JOINER_TARGET static bool HasEndOfText(const char* bytes) {
        return EndsOfText(bytes) != 0;
    }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm512_storeu_si512(to, Load(from));
    }

    SPAN_JOINER_TARGET static unsigned Count(Mask mask) {
        return static_cast<unsigned>(_mm_popcnt_u64(mask));
    }

    SPAN_JOINER_TARGET static Mask Deposit(Mask pattern, Mask mask) {
        return _pdep_u64(pattern, mask);
    }

    // Where the bytes go among the output of 32 bytes with a CR put before each byte of `crs`:
    // every byte takes the odd one of two slots, and the even one too if a CR goes before it;
    // the slots taken, in order, tell bytes from CRs.
    SPAN_JOINER_TARGET static Mask ByteSlots(uint32_t crs) {
        constexpr Mask kOddSlots = 0xAAAAAAAAAAAAAAAAu;
        return _pext_u64(kOddSlots, kOddSlots | _pdep_u64(crs, ~kOddSlots));
    }

    SPAN_JOINER_TARGET static size_t Rewrite(char* to,
                                             const char* from,
                                             Mask lineFeeds,
                                             Mask groupEnds,
                                             Mask crsBeforeLf) {
        const __m512i joined =
            _mm512_mask_mov_epi8(Load(from), lineFeeds & ~groupEnds, _mm512_set1_epi8(','));
        const Mask kept = ~crsBeforeLf;
        const __m512i packed = _mm512_maskz_compress_epi8(kept, joined);
        // A CR goes before each LF that ends a group, counted among the bytes kept.
        const Mask crs = _pext_u64(groupEnds, kept);
        const uint32_t lowCrs = static_cast<uint32_t>(crs);
        const __m512i carriageReturns = _mm512_set1_epi8('\r');
        _mm512_storeu_si512(to,
                            _mm512_mask_expand_epi8(carriageReturns, ByteSlots(lowCrs), packed));
        const __m512i upperHalf =
            _mm512_maskz_permutexvar_epi64(0x0F, _mm512_setr_epi64(4, 5, 6, 7, 0, 0, 0, 0), packed);
        _mm512_storeu_si512(
            to + 32 + Count(lowCrs),
            _mm512_mask_expand_epi8(carriageReturns, ByteSlots(static_cast<uint32_t>(crs >> 32)),
                                    upperHalf));
        return kBytes - Count(crsBeforeLf) + Count(groupEnds);
    }
};

}  // namespace

extern const SpanJoinVariant kAvx512SpanJoinVariant = {"avx512", JoinSpanByChunks<Avx512Chunk>};

#endif

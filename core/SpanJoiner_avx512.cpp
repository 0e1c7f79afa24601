#include "core/SpanJoinerVariants.h"

#if STRANDEL_AVX512_SPAN_JOIN_VARIANT

#include <immintrin.h>

#include <cstdint>

// Only these functions use AVX-512, so the program still starts on processors without it.
#define SPAN_JOINER_TARGET __attribute__((target("avx512f,avx512bw")))
#include "core/SpanJoinerBody.h"

namespace {

// One 64-byte vector per chunk: the comparisons give their 64-bit masks directly.
struct Avx512Chunk {
    using Mask = uint64_t;
    static constexpr size_t kBytes = 64;

    SPAN_JOINER_TARGET static __m512i Load(const char* bytes) { return _mm512_loadu_si512(bytes); }

    SPAN_JOINER_TARGET static Mask Stops(const char* bytes) {
        // LF (0x0A) and the end-of-text byte (0x1A) differ only in bit 4.
        return _mm512_cmpeq_epi8_mask(_mm512_or_si512(Load(bytes), _mm512_set1_epi8(0x10)),
                                      _mm512_set1_epi8(0x1a));
    }

    SPAN_JOINER_TARGET static ChunkMasks<Mask> Classify(const char* bytes) {
        const __m512i chunk = Load(bytes);
        return {_mm512_cmpeq_epi8_mask(chunk, _mm512_set1_epi8('\n')),
                _mm512_cmpeq_epi8_mask(chunk, _mm512_set1_epi8('\r')),
                _mm512_cmpeq_epi8_mask(chunk, _mm512_set1_epi8(0x1a))};
    }

    SPAN_JOINER_TARGET static void Copy(char* to, const char* from) {
        _mm512_storeu_si512(to, Load(from));
    }
};

}  // namespace

extern const SpanJoinVariant kAvx512SpanJoinVariant = {"avx512", JoinSpanWith<Avx512Chunk>};

#endif

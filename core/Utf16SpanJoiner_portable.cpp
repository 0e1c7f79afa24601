/*
 * Gives the UTF-16 join a chunk of 16 units that needs no special instructions, with each unit
 * compared in the byte order set by the template argument.
 */
#include <cstdint>
#include <cstring>

#include "core/Utf16SpanJoinerVariants.h"

#define SPAN_JOINER_TARGET
#include "core/Utf16SpanJoinerBody.h"

namespace {

// Plain code that runs on any processor, one unit at a time.
template <Utf16ByteOrder kOrder>
struct PortableUtf16Chunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kCopyStoreBytes = 8;

    static uint32_t Stops(const char* bytes) {
        using Units = Utf16UnitsIn<kOrder>;
        uint32_t stops = 0;
        // Steps by 2 as a byte offset: a stop in the third unit sets bit 4, and odd bits stay 0,
        // so Count yields one per stop.
        for (unsigned i = 0; i < kBytes; i += 2)
            stops |= uint32_t{Units::Is(bytes + i, '\n') || Units::Is(bytes + i, '\x1a')} << i;
        return stops;
    }

    static constexpr bool kCountsInOneInstruction = false;
    static unsigned Count(Mask mask) { return CountBitsWithoutPopcnt(mask); }

    static void Copy(char* to, const char* from) { std::memcpy(to, from, kBytes); }
};

}  // namespace

extern const Utf16SpanJoinVariant kPortableUtf16SpanJoinVariant = {
    "portable", JoinUtf16SpanWith<PortableUtf16Chunk>};

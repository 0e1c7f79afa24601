#include <cstdint>
#include <cstring>

#include "core/JoinVariantsBuilt.h"

#define JOIN_TARGET
#include "core/BitScan.h"
#include "core/LineByLineJoin.h"

namespace {

// Whether any of the 8 bytes of `word` is LF (0x0A) or the end-of-text byte (0x1A), which
// differ only in bit 4; exact for every byte, whatever the byte order.
bool HasStopByte(uint64_t word) {
    constexpr uint64_t kEach = 0x0101010101010101u;
    const uint64_t folded = (word | 0x10 * kEach) ^ 0x1a * kEach;  // a stop becomes 0
    return (~(((folded & 0x7f * kEach) + 0x7f * kEach) | folded) & 0x80 * kEach) != 0;
}

// Plain integer code, so that it runs on any processor. Bytes are tested eight at once, and
// only where one of them is a stop are they looked at one by one; UTF-16 units one at a time.
template <class Unit>
struct PortableChunk {
    using Mask = uint32_t;
    static constexpr size_t kBytes = 32;
    static constexpr size_t kCopyStoreBytes = 8;

    static uint32_t Stops(const char* bytes) {
        uint32_t stops = 0;
        for (unsigned word = 0; word < kBytes; word += 8) {
            uint64_t eight;
            std::memcpy(&eight, bytes + word, 8);
            if (Unit::kBytes == 1 && !HasStopByte(eight))
                continue;
            for (unsigned i = word; i < word + 8; i += Unit::kBytes) {
                const bool stop = Unit::Is(bytes + i, '\n') || Unit::Is(bytes + i, '\x1a');
                stops |= uint32_t{stop} << i;
            }
        }
        return stops;
    }

    static constexpr bool kCountsInOneInstruction = false;
    static unsigned Count(Mask mask) { return CountBitsWithoutPopcnt(mask); }

    static void Copy(char* to, const char* from) { std::memcpy(to, from, kBytes); }
};

}  // namespace

extern const JoinVariant kPortableJoinVariant = LineByLineVariant<PortableChunk>("portable");

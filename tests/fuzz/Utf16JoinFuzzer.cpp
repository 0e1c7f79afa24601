// Random UTF-16 text of either byte order, cut into random blocks, must join exactly as the plain
// reference joins it, with every variant of the join that this processor can run; so must the
// core's plain join.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/JoinVariant.h"
#include "core/PlainJoin.h"
#include "core/TextJoiner.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/MemoryStreams.h"
#include "tests/support/ReferenceUtf16Join.h"

namespace {

constexpr int32_t kGroupSizes[] = {1, 2, 3, 4, 5, 7, 16, 0, -1, -3, INT32_MIN, INT32_MAX};
// Small and odd sizes split units and CR LF pairs; the others reach whole-chunk scanning.
constexpr size_t kBlockSizes[] = {1,  2,  3,  4,  5,  7,   8,   13,  16,   31,
                                  32, 33, 63, 64, 65, 127, 128, 129, 4096, kJoinBlockSize};
// Below and around the room a span join needs to write straight into the sink's buffer.
constexpr size_t kSinkBufferSizes[] = {1, 2, 3, 64, 255, 256, 257, 300, 4096};

template <typename T, size_t N>
T Pick(const T (&table)[N], uint8_t selector) {
    return table[selector % N];
}

}  // namespace

// The first two bytes choose the join, the lowest bit of the second the byte-order mark; the rest
// is the text after the mark.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    const int32_t groupSize = Pick(kGroupSizes, data[0] & 0x0F);
    const size_t sinkBufferSize = Pick(kSinkBufferSizes, data[0] >> 4);
    const size_t blockSize = Pick(kBlockSizes, data[1] >> 1);
    const std::string input = std::string((data[1] & 1) != 0 ? "\xfe\xff" : "\xff\xfe") +
                              std::string(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::string expected = ReferenceUtf16Join(input, groupSize);
    CheckSame(PlainJoin(input, groupSize), expected, "PlainJoin");

    for (const JoinVariant* variant : AvailableJoinVariants()) {
        MemorySink sink(sinkBufferSize);
        TextJoiner joiner(sink, groupSize, *variant);
        for (size_t offset = 0; offset < input.size(); offset += blockSize) {
            if (!joiner.Feed(input.data() + offset, std::min(blockSize, input.size() - offset)))
                break;
        }
        joiner.Finish();
        CheckSame(sink.Bytes(), expected, variant->name);
    }
    return 0;
}

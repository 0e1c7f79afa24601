// Random input, cut into random blocks, must join exactly as the plain reference joins it, with
// every variant of the join that this processor can run; so must the core's plain join.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/JoinVariant.h"
#include "core/LineJoiner.h"
#include "core/PlainJoin.h"
#include "core/TextJoiner.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/support/MemoryStreams.h"
#include "tests/support/ReferenceJoin.h"
#include "tests/support/ReferenceUtf16Join.h"

namespace {

// Around 32 and 64 too, where a group ends at most once in a chunk of the vector joins.
constexpr int32_t kGroupSizes[] = {1,  2,  3,  4, 5,  7,  16,  31,        32,       33,
                                   63, 64, 65, 0, -1, -3, 130, INT32_MIN, INT32_MAX};
// Small and odd sizes put every boundary under test; the others reach block-wide scanning.
constexpr size_t kBlockSizes[] = {1,  2,  3,  4,  5,  7,   8,   13,  16,   31,
                                  32, 33, 63, 64, 65, 127, 128, 129, 4096, kJoinBlockSize};
// The source may hand out less than a block asks for.
constexpr size_t kPieceSizes[] = {SIZE_MAX, 1, 3, 17, 64};
// Below and around the room a span join needs to write straight into the sink's buffer.
constexpr size_t kSinkBufferSizes[] = {1, 2, 3, 64, 255, 256, 257, 300, 4096};

template <typename T, size_t N>
T Pick(const T (&table)[N], uint8_t selector) {
    return table[selector % N];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return 0;
    const int32_t groupSize = Pick(kGroupSizes, data[0]);
    const size_t blockSize = Pick(kBlockSizes, data[1]);
    const size_t pieceSize = Pick(kPieceSizes, data[2] & 0x0F);
    const size_t sinkBufferSize = Pick(kSinkBufferSizes, data[2] >> 4);
    const std::string input(reinterpret_cast<const char*>(data + 3), size - 3);
    const std::string expected = ReferenceJoin(input, groupSize);

    // JoinLines joins a text that starts with a UTF-16 byte-order mark in its units.
    MemorySource source(input, pieceSize);
    MemorySink sink(sinkBufferSize);
    JoinLines(source, sink, groupSize, blockSize);
    const std::string expectedText = ReferenceTextJoin(input, groupSize);
    CheckSame(sink.Bytes(), expectedText, "JoinLines");
    CheckSame(PlainJoin(input, groupSize), expectedText, "PlainJoin");

    for (const JoinVariant* variant : AvailableJoinVariants()) {
        MemorySink variantSink(sinkBufferSize);
        LineJoiner<ByteUnit> joiner(variantSink, groupSize, variant->bytes);
        for (size_t offset = 0; offset < input.size(); offset += blockSize) {
            const size_t n = std::min(blockSize, input.size() - offset);
            if (!joiner.Feed(input.data() + offset, n))
                break;
        }
        joiner.Finish();
        CheckSame(variantSink.Bytes(), expected, variant->name);
    }
    return 0;
}

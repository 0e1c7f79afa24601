// The join of one stretch of UTF-16 units: the join of bytes, taken a unit of two bytes at a
// time. Each variant's source file defines SPAN_JOINER_TARGET and a chunk template that takes
// the byte order, as for the join of bytes, includes this file once and points its variant at
// JoinUtf16SpanWith for that template.

#pragma once

#include <cstddef>
#include <cstring>

#include "core/SpanJoinerBody.h"
#include "core/Utf16SpanJoiner.h"
#include "core/Utf16Units.h"

namespace {

// Units of two bytes in the byte order `kOrder`, and the line ends of the group rule as units.
template <Utf16ByteOrder kOrder>
struct Utf16UnitsIn {
    static constexpr size_t kBytes = 2;
    static constexpr Utf16Layout kLayout{kOrder};
    static constexpr int kLow = kLayout.Low();

    static bool Is(const char* unit, char ascii) { return kLayout.Is(unit, ascii); }
    // Whether a stop, U+000A or U+001A, is U+001A.
    static bool EndsText(const char* stop) { return stop[kLow] == '\x1a'; }
    static bool IsCarriageReturn(const char* unit) { return Is(unit, '\r'); }
    // Writes CR LF where the line completes a group, else ","; returns the next output byte.
    // Stores four bytes even where it ends the line with two.
    static char* WriteLineEnd(char* out, bool groupDone) {
        static constexpr char kComma[4] = {kLow == 0 ? ',' : '\0', kLow == 0 ? '\0' : ',', 0, 0};
        static constexpr char kCrLf[4] = {kLow == 0 ? '\r' : '\0', kLow == 0 ? '\0' : '\r',
                                          kLow == 0 ? '\n' : '\0', kLow == 0 ? '\0' : '\n'};
        std::memcpy(out, groupDone ? kCrLf : kComma, 4);
        return out + 2 + 2 * groupDone;
    }
};

template <template <Utf16ByteOrder> class Chunk>
SPAN_JOINER_TARGET JoinSpanResult JoinUtf16SpanWith(const char* input,
                                                    size_t size,
                                                    char* output,
                                                    size_t outputRoom,
                                                    GroupRule groupRule,
                                                    Utf16ByteOrder order,
                                                    JoinProgress& progress) {
    constexpr Utf16ByteOrder kLittle = Utf16ByteOrder::littleEndian;
    constexpr Utf16ByteOrder kBig = Utf16ByteOrder::bigEndian;
    return order == kLittle ? JoinSpanWith<Chunk<kLittle>, Utf16UnitsIn<kLittle>>(
                                  input, size, output, outputRoom, groupRule, progress)
                            : JoinSpanWith<Chunk<kBig>, Utf16UnitsIn<kBig>>(
                                  input, size, output, outputRoom, groupRule, progress);
}

}  // namespace

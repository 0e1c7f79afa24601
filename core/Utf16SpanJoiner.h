#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GroupRule.h"
#include "core/SpanJoiner.h"
#include "core/Utf16Units.h"

// The join of whole units into output units, built once per instruction set; all variants give
// the same bytes.
struct Utf16SpanJoinVariant {
    const char* name;
    // Takes the units of `input` (`size` is even) until its end, U+001A or the point where the
    // output may no longer fit into `outputRoom` bytes, which must be at least
    // kMinJoinOutputRoom. Never stops right after a CR unless at the end of the input, so that
    // the caller decides about a CR at the end. An LF at the start of `input` ends the line
    // without looking back for a CR. Counts in bytes, as the join of bytes does; U+001A ends the
    // text.
    JoinSpanResult (*joinSpan)(const char* input,
                               size_t size,
                               char* output,
                               size_t outputRoom,
                               GroupRule groupRule,
                               Utf16ByteOrder order,
                               JoinProgress& progress);
};

// The variants this processor can run, fastest first; the last one runs anywhere.
std::vector<const Utf16SpanJoinVariant*> AvailableUtf16SpanJoinVariants();

const Utf16SpanJoinVariant& FastestUtf16SpanJoinVariant();

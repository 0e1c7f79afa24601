#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GroupRule.h"
#include "core/Utf16Units.h"

// What a stretch of units leaves behind for the next one.
struct Utf16JoinProgress {
    // Lines already written into the current output line; counted only for a positive group size.
    int32_t linesInGroup = 0;
    // The current line has at least one unit.
    bool lineStarted = false;
};

struct Utf16SpanResult {
    size_t consumed;  // input bytes taken, whole units; the rest is for the next call
    size_t written;   // output bytes produced
    bool textEnded;   // stopped at U+001A, which is at `consumed`
};

// The join of whole units into output units, built once per instruction set; all variants give
// the same bytes.
struct Utf16SpanJoinVariant {
    const char* name;
    // Takes the units of `input` (`size` is even) until its end, U+001A or the point where the
    // output may no longer fit into `outputRoom` bytes, which must be at least
    // kMinUtf16JoinOutputRoom. Never stops right after a CR unless at the end of the input, so
    // that the caller decides about a CR at the end. An LF at the start of `input` ends the line
    // without looking back for a CR.
    Utf16SpanResult (*joinSpan)(const char* input,
                                size_t size,
                                char* output,
                                size_t outputRoom,
                                GroupRule groupRule,
                                Utf16ByteOrder order,
                                Utf16JoinProgress& progress);
};

// Room for the output of one step of 32 input bytes, up to twice as long as its input, and for
// whole 32-byte stores past the end of what is written.
constexpr size_t kMinUtf16JoinOutputRoom = 96;

// The variants this processor can run, fastest first; the last one runs anywhere.
std::vector<const Utf16SpanJoinVariant*> AvailableUtf16SpanJoinVariants();

const Utf16SpanJoinVariant& FastestUtf16SpanJoinVariant();

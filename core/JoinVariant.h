#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/GroupRule.h"

// What a stretch of input leaves behind for the next one.
struct JoinProgress {
    // Lines already written into the current output line; counted only for a positive group size.
    int32_t linesInGroup = 0;
    // The current line has at least one unit.
    bool lineStarted = false;
};

struct JoinSpanResult {
    size_t consumed;  // input bytes taken; the rest is for the next call
    size_t written;   // output bytes produced
    bool textEnded;   // stopped at an end-of-text unit, which is at `consumed`
};

// The join of whole units of `input` into output units. Takes input until its end, an end-of-text
// unit or the point where the output may no longer fit into `outputRoom` bytes, which must be at
// least kMinJoinOutputRoom. Never stops right after a CR unless at the end of the input, so that
// the caller decides about a CR at the end. An LF at the start of `input` ends the line without
// looking back for a CR. Counts in bytes, whatever the unit.
using JoinSpanFunction = JoinSpanResult(const char* input,
                                        size_t size,
                                        char* output,
                                        size_t outputRoom,
                                        GroupRule groupRule,
                                        JoinProgress& progress);

// The join built for one instruction set, for each unit a text can have; all variants give the
// same bytes.
struct JoinVariant {
    const char* name;
    JoinSpanFunction* bytes;
    JoinSpanFunction* utf16LittleEndian;
    JoinSpanFunction* utf16BigEndian;
};

// Room for the output of a step of up to 64 input bytes, which is at most twice as long, and
// for the whole-vector stores that reach as far again past what it writes.
constexpr size_t kMinJoinOutputRoom = 256;

// The variants this processor can run, fastest first; the last one runs anywhere.
std::vector<const JoinVariant*> AvailableJoinVariants();

const JoinVariant& FastestJoinVariant();

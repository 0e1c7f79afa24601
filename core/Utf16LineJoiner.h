#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/ByteStreams.h"
#include "core/GroupRule.h"
#include "core/Utf16SpanJoiner.h"
#include "core/Utf16Units.h"

// Joins a UTF-16 text after its byte-order mark as LineJoiner joins bytes, with 16-bit units in
// the place of bytes, block by block in the same memory whatever the input. Blocks may end in
// the middle of a unit.
class Utf16LineJoiner {
  public:
    Utf16LineJoiner(ByteSink& output,
                    int32_t groupSize,
                    Utf16ByteOrder order,
                    const Utf16SpanJoinVariant& variant = FastestUtf16SpanJoinVariant());

    // Takes the next bytes of the input. Returns false once U+001A has been seen; nothing after
    // it is taken.
    bool Feed(const char* data, size_t size);

    // Marks the end of the input.
    void Finish();

  private:
    // Take whole units; return false at U+001A.
    bool JoinUnits(const char* data, size_t size);
    bool JoinSpan(const char* data, size_t size, size_t& consumed);
    void PutUnit(char ascii);
    void EndLine();

    ByteSink& m_output;
    const GroupRule m_groupRule;
    const Utf16ByteOrder m_order;
    const Utf16Layout m_layout;
    const Utf16SpanJoinVariant& m_variant;
    // The group count and whether the current line has a unit yet, a held CR included.
    JoinProgress m_progress;
    // The last unit taken was CR: whether it ends the line depends on the next unit.
    bool m_crHeld = false;
    // The last block ended in the first byte of a unit, kept in m_halfUnit.
    bool m_halfUnitHeld = false;
    char m_halfUnit = 0;
    // U+001A has been seen.
    bool m_textEnded = false;
    // Takes the output when the sink's free room is too small to be written into directly.
    std::unique_ptr<char[]> m_staging;
};

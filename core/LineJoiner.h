#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/ByteStreams.h"
#include "core/GroupRule.h"
#include "core/JoinVariant.h"
#include "core/TextUnit.h"

// Joins a text of `Unit`s as its bytes arrive, block by block, so that a join needs the same
// memory whatever the size of the input or the length of its lines. Blocks may end in the middle
// of a unit.
template <class Unit>
class LineJoiner {
  public:
    LineJoiner(ByteSink& output, int32_t groupSize, JoinSpanFunction* joinSpan);

    // Takes the next bytes of the input. Returns false once the end of the text has been seen;
    // nothing after it is taken.
    bool Feed(const char* data, size_t size);

    // Marks the end of the input.
    void Finish();

  private:
    // Take whole units; return false at the end of the text.
    bool JoinUnits(const char* data, size_t size);
    bool JoinSpan(const char* data, size_t size, size_t& consumed);
    void PutUnit(char ascii);
    void EndLine();

    ByteSink& m_output;
    const GroupRule m_groupRule;
    JoinSpanFunction* const m_joinSpan;
    // The group count and whether the current line has a unit yet, a held CR included.
    JoinProgress m_progress;
    // The last unit taken was CR: whether it ends the line depends on the next unit.
    bool m_crHeld = false;
    // The last block ended inside a unit; its first bytes are kept here.
    char m_partUnit[Unit::kBytes] = {};
    size_t m_partUnitSize = 0;
    // The end of the text has been seen.
    bool m_textEnded = false;
    // Takes the output when the sink's free room is too small to be written into directly.
    std::unique_ptr<char[]> m_staging;
};

extern template class LineJoiner<ByteUnit>;
extern template class LineJoiner<Utf16Unit<Utf16ByteOrder::littleEndian>>;
extern template class LineJoiner<Utf16Unit<Utf16ByteOrder::bigEndian>>;

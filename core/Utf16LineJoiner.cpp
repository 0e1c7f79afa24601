#include "core/Utf16LineJoiner.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

constexpr size_t kStagingSize = 4096;
static_assert(kStagingSize >= kMinJoinOutputRoom, "the staging buffer must take a whole step");

}  // namespace

Utf16LineJoiner::Utf16LineJoiner(ByteSink& output,
                                 int32_t groupSize,
                                 Utf16ByteOrder order,
                                 const Utf16SpanJoinVariant& variant)
    : m_output(output),
      m_groupRule(groupSize),
      m_order(order),
      m_layout(order),
      m_variant(variant) {}

bool Utf16LineJoiner::Feed(const char* data, size_t size) {
    if (m_textEnded)
        return false;
    if (m_halfUnitHeld && size != 0) {
        const char unit[2] = {m_halfUnit, data[0]};
        m_halfUnitHeld = false;
        ++data;
        --size;
        if (!JoinUnits(unit, 2))
            return false;
    }
    const size_t wholeUnits = size & ~size_t{1};
    if (!JoinUnits(data, wholeUnits))
        return false;
    if (wholeUnits != size) {
        m_halfUnit = data[wholeUnits];
        m_halfUnitHeld = true;
    }
    return true;
}

void Utf16LineJoiner::Finish() {
    if (m_crHeld) {
        // A CR at the very end has no LF after it, so it stays in the line.
        PutUnit(kCarriageReturn);
        m_crHeld = false;
    }
    // A rest without LF is a line of its own; after a final LF there is no further line.
    if (m_progress.lineStarted)
        EndLine();
    // A damaged text's odd last byte is no unit: it goes out as it came, after everything else.
    if (m_halfUnitHeld) {
        m_output.Put(m_halfUnit);
        m_halfUnitHeld = false;
    }
}

bool Utf16LineJoiner::JoinUnits(const char* data, size_t size) {
    const char* const end = data + size;
    const char* next = data;
    if (m_crHeld && next != end) {
        m_crHeld = false;
        if (m_layout.Is(next, kLineFeed)) {
            EndLine();
            next += 2;
        } else {
            // A CR not followed by LF is an ordinary unit of its line.
            PutUnit(kCarriageReturn);
        }
    }

    // A CR at the end of the block may pair with an LF at the start of the next one.
    const bool holdsCr = next != end && m_layout.Is(end - 2, kCarriageReturn);
    const char* const stop = holdsCr ? end - 2 : end;
    while (next != stop) {
        size_t consumed = 0;
        const bool textGoesOn = JoinSpan(next, stop - next, consumed);
        next += consumed;
        if (!textGoesOn) {
            // The first U+001A ends the input as if the file stopped there.
            m_textEnded = true;
            return false;
        }
    }
    if (holdsCr) {
        m_progress.lineStarted = true;
        m_crHeld = true;
    }
    return true;
}

// Writes straight into the sink's buffer, flushing it first when little room is left; a sink
// with a buffer too small for that gets the output through a buffer of our own.
bool Utf16LineJoiner::JoinSpan(const char* data, size_t size, size_t& consumed) {
    if (m_output.FreeSize() < kMinJoinOutputRoom)
        m_output.MakeRoom();
    const bool direct = m_output.FreeSize() >= kMinJoinOutputRoom;
    if (!direct && !m_staging)
        m_staging.reset(new char[kStagingSize]);
    char* const target = direct ? m_output.FreeSpace() : m_staging.get();
    const JoinSpanResult result =
        m_variant.joinSpan(data, size, target, direct ? m_output.FreeSize() : kStagingSize,
                           m_groupRule, m_order, m_progress);
    if (direct)
        m_output.Commit(result.written);
    else
        m_output.Write(target, result.written);
    consumed = result.consumed;
    return !result.textEnded;
}

void Utf16LineJoiner::PutUnit(char ascii) {
    char unit[2];
    m_layout.Store(unit, ascii);
    m_output.Write(unit, 2);
}

// The line end that the group rule gives in bytes, written as units.
void Utf16LineJoiner::EndLine() {
    m_progress.lineStarted = false;
    char bytes[2];
    const char* const bytesEnd = m_groupRule.EndLine(bytes, m_progress.linesInGroup);
    char units[4];
    m_layout.Store(units, bytes[0]);
    m_layout.Store(units + 2, bytes[1]);
    m_output.Write(units, 2 * (bytesEnd - bytes));
}

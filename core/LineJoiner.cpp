#include "core/LineJoiner.h"

namespace {

constexpr size_t kStagingSize = 4096;
static_assert(kStagingSize >= kMinJoinOutputRoom, "the staging buffer must take a whole step");

}  // namespace

template <class Unit>
LineJoiner<Unit>::LineJoiner(ByteSink& output, int32_t groupSize, JoinSpanFunction* joinSpan)
    : m_output(output), m_groupRule(groupSize), m_joinSpan(joinSpan) {}

template <class Unit>
bool LineJoiner<Unit>::Feed(const char* data, size_t size) {
    if (m_textEnded)
        return false;
    if (m_partUnitSize != 0) {
        while (m_partUnitSize < Unit::kBytes && size != 0) {
            m_partUnit[m_partUnitSize++] = *data++;
            --size;
        }
        if (m_partUnitSize < Unit::kBytes)
            return true;
        m_partUnitSize = 0;
        if (!JoinUnits(m_partUnit, Unit::kBytes))
            return false;
    }
    const size_t wholeUnits = size - size % Unit::kBytes;
    if (!JoinUnits(data, wholeUnits))
        return false;
    m_partUnitSize = size - wholeUnits;
    for (size_t i = 0; i < m_partUnitSize; ++i)
        m_partUnit[i] = data[wholeUnits + i];
    return true;
}

template <class Unit>
void LineJoiner<Unit>::Finish() {
    if (m_crHeld) {
        // A CR at the very end has no LF after it, so it stays in the line.
        PutUnit('\r');
        m_crHeld = false;
    }
    // A rest without LF is a line of its own; after a final LF there is no further line.
    if (m_progress.lineStarted)
        EndLine();
    // A damaged text's odd last byte is no unit: it goes out as it came, after everything else.
    m_output.Write(m_partUnit, m_partUnitSize);
    m_partUnitSize = 0;
}

template <class Unit>
bool LineJoiner<Unit>::JoinUnits(const char* data, size_t size) {
    const char* const end = data + size;
    const char* next = data;
    if (m_crHeld && next != end) {
        m_crHeld = false;
        if (Unit::Is(next, '\n')) {
            EndLine();
            next += Unit::kBytes;
        } else {
            // A CR not followed by LF is an ordinary unit of its line.
            PutUnit('\r');
        }
    }

    // A CR at the end of the block may pair with an LF at the start of the next one.
    const bool holdsCr = next != end && Unit::Is(end - Unit::kBytes, '\r');
    const char* const stop = holdsCr ? end - Unit::kBytes : end;
    while (next != stop) {
        size_t consumed = 0;
        const bool textGoesOn = JoinSpan(next, stop - next, consumed);
        next += consumed;
        if (!textGoesOn) {
            // The first end-of-text unit ends the input as if the file stopped there.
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
template <class Unit>
bool LineJoiner<Unit>::JoinSpan(const char* data, size_t size, size_t& consumed) {
    if (m_output.FreeSize() < kMinJoinOutputRoom)
        m_output.MakeRoom();
    const bool direct = m_output.FreeSize() >= kMinJoinOutputRoom;
    if (!direct && !m_staging)
        m_staging.reset(new char[kStagingSize]);
    char* const target = direct ? m_output.FreeSpace() : m_staging.get();
    const JoinSpanResult result = m_joinSpan(
        data, size, target, direct ? m_output.FreeSize() : kStagingSize, m_groupRule, m_progress);
    if (direct)
        m_output.Commit(result.written);
    else
        m_output.Write(target, result.written);
    consumed = result.consumed;
    return !result.textEnded;
}

template <class Unit>
void LineJoiner<Unit>::PutUnit(char ascii) {
    char unit[Unit::kBytes];
    Unit::Store(unit, ascii);
    m_output.Write(unit, Unit::kBytes);
}

template <class Unit>
void LineJoiner<Unit>::EndLine() {
    m_progress.lineStarted = false;
    char lineEnd[2 * Unit::kBytes];
    const char* const end =
        Unit::WriteLineEnd(lineEnd, m_groupRule.CountLine(m_progress.linesInGroup));
    m_output.Write(lineEnd, end - lineEnd);
}

template class LineJoiner<ByteUnit>;
template class LineJoiner<Utf16Unit<Utf16ByteOrder::littleEndian>>;
template class LineJoiner<Utf16Unit<Utf16ByteOrder::bigEndian>>;

#include "core/LineJoiner.h"

#include "core/TextJoiner.h"

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

constexpr size_t kStagingSize = 4096;
static_assert(kStagingSize >= kMinJoinOutputRoom, "the staging buffer must take a whole step");

}  // namespace

LineJoiner::LineJoiner(ByteSink& output, int32_t groupSize, const SpanJoinVariant& variant)
    : m_output(output), m_groupRule(groupSize), m_variant(variant) {}

bool LineJoiner::Feed(const char* data, size_t size) {
    if (m_textEnded)
        return false;
    const char* const end = data + size;
    const char* next = data;
    if (m_crHeld && next != end) {
        m_crHeld = false;
        if (*next == kLineFeed) {
            EndLine();
            ++next;
        } else {
            // A CR not followed by LF is an ordinary byte of its line.
            m_output.Put(kCarriageReturn);
        }
    }

    // A CR at the end of the block may pair with an LF at the start of the next one.
    const bool holdsCr = next != end && end[-1] == kCarriageReturn;
    const char* const stop = holdsCr ? end - 1 : end;
    while (next != stop) {
        size_t consumed = 0;
        const bool textGoesOn = JoinSpan(next, stop - next, consumed);
        next += consumed;
        if (!textGoesOn) {
            // The first end-of-text byte ends the input as if the file stopped there.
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

void LineJoiner::Finish() {
    if (m_crHeld) {
        // A CR at the very end has no LF after it, so it stays in the line.
        m_output.Put(kCarriageReturn);
        m_crHeld = false;
    }
    // A rest without LF is a line of its own; after a final LF there is no further line.
    if (m_progress.lineStarted)
        EndLine();
}

// Writes straight into the sink's buffer, flushing it first when little room is left; a sink
// with a buffer too small for that gets the output through a buffer of our own.
bool LineJoiner::JoinSpan(const char* data, size_t size, size_t& consumed) {
    if (m_output.FreeSize() < kMinJoinOutputRoom)
        m_output.MakeRoom();
    const bool direct = m_output.FreeSize() >= kMinJoinOutputRoom;
    if (!direct && !m_staging)
        m_staging.reset(new char[kStagingSize]);
    char* const target = direct ? m_output.FreeSpace() : m_staging.get();
    const JoinSpanResult result = m_variant.joinSpan(
        data, size, target, direct ? m_output.FreeSize() : kStagingSize, m_groupRule, m_progress);
    if (direct)
        m_output.Commit(result.written);
    else
        m_output.Write(target, result.written);
    consumed = result.consumed;
    return !result.textEnded;
}

void LineJoiner::EndLine() {
    m_progress.lineStarted = false;
    char lineEnd[2];
    const char* const end = m_groupRule.EndLine(lineEnd, m_progress.linesInGroup);
    m_output.Write(lineEnd, end - lineEnd);
}

void JoinLines(ByteSource& input,
               ByteSink& output,
               int32_t groupSize,
               size_t blockSize,
               const SpanJoinVariant& variant) {
    TextJoiner joiner(output, groupSize, variant);
    for (;;) {
        const char* data = nullptr;
        const size_t size = input.ReadInPlace(blockSize, data);
        if (size == 0 || !joiner.Feed(data, size))
            break;
    }
    joiner.Finish();
}

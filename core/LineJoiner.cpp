#include "core/LineJoiner.h"

#include <memory>

namespace {

constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';
constexpr char kEndOfText = '\x1a';
constexpr char kSeparator = ',';

// The first byte that can end a line or the text; every other byte is copied as it is.
const char* FindSpecialByte(const char* begin, const char* end) {
    for (const char* p = begin; p != end; ++p) {
        const char c = *p;
        if (c == kLineFeed || c == kCarriageReturn || c == kEndOfText)
            return p;
    }
    return end;
}

}  // namespace

LineJoiner::LineJoiner(ByteSink& output, int32_t groupSize)
    : m_output(output), m_groupSize(groupSize) {}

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

    const char* runStart = next;
    while (next != end) {
        const char* special = FindSpecialByte(next, end);
        if (special == end)
            break;
        if (*special == kLineFeed) {
            AppendLineBytes(runStart, special - runStart);
            EndLine();
            runStart = next = special + 1;
        } else if (*special == kCarriageReturn) {
            if (special + 1 == end) {
                AppendLineBytes(runStart, special - runStart);
                m_lineStarted = true;
                m_crHeld = true;
                return true;
            }
            if (special[1] == kLineFeed) {
                // CR LF is one line end; pairs match left to right, so CR CR LF keeps one CR.
                AppendLineBytes(runStart, special - runStart);
                EndLine();
                runStart = next = special + 2;
            } else {
                next = special + 1;
            }
        } else {
            // The first end-of-text byte ends the input as if the file stopped there.
            AppendLineBytes(runStart, special - runStart);
            m_textEnded = true;
            return false;
        }
    }
    AppendLineBytes(runStart, end - runStart);
    return true;
}

void LineJoiner::Finish() {
    if (m_crHeld) {
        // A CR at the very end has no LF after it, so it stays in the line.
        m_output.Put(kCarriageReturn);
        m_crHeld = false;
    }
    // A rest without LF is a line of its own; after a final LF there is no further line.
    if (m_lineStarted)
        EndLine();
}

void LineJoiner::AppendLineBytes(const char* data, size_t size) {
    if (size == 0)
        return;
    m_output.Write(data, size);
    m_lineStarted = true;
}

void LineJoiner::EndLine() {
    m_lineStarted = false;
    // A group size of 0 or less never completes a group: every line gets its separator.
    if (m_groupSize <= 0) {
        m_output.Put(kSeparator);
        return;
    }
    if (m_linesInGroup == m_groupSize - 1) {
        m_output.Write("\r\n", 2);
        m_linesInGroup = 0;
    } else {
        m_output.Put(kSeparator);
        ++m_linesInGroup;
    }
}

void JoinLines(ByteSource& input, ByteSink& output, int32_t groupSize, size_t blockSize) {
    std::unique_ptr<char[]> block(new char[blockSize]);
    LineJoiner joiner(output, groupSize);
    for (;;) {
        const size_t size = input.Read(block.get(), blockSize);
        if (size == 0 || !joiner.Feed(block.get(), size))
            break;
    }
    joiner.Finish();
}

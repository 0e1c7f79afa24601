#include "core/PlainJoin.h"

#include "core/TextUnit.h"

namespace {

// Cuts the text into lines at LF and writes each line followed by "," or, where it completes a
// group of `groupSize` lines, by CR LF. A group size of 0 or less never completes a group.
template <class Unit>
std::string JoinUnits(std::string_view text, int32_t groupSize) {
    constexpr size_t kUnit = Unit::kBytes;
    // The first end-of-text unit ends the text as if the file stopped there.
    size_t end = 0;
    while (end + kUnit <= text.size() && !Unit::Is(&text[end], '\x1a'))
        end += kUnit;

    std::string joined;
    int32_t linesInGroup = 0;
    bool lineStarted = false;
    const auto endLine = [&] {
        const bool groupDone = groupSize > 0 && ++linesInGroup == groupSize;
        if (groupDone)
            linesInGroup = 0;
        char lineEnd[2 * Unit::kBytes];
        joined.append(lineEnd, Unit::WriteLineEnd(lineEnd, groupDone));
        lineStarted = false;
    };
    for (size_t at = 0; at < end; at += kUnit) {
        const char* const unit = &text[at];
        // The CR of CR LF belongs to the line end; any other CR is part of its line.
        const bool crOfCrLf =
            Unit::Is(unit, '\r') && at + kUnit < end && Unit::Is(unit + kUnit, '\n');
        if (Unit::Is(unit, '\n')) {
            endLine();
        } else if (!crOfCrLf) {
            joined.append(unit, kUnit);
            lineStarted = true;
        }
    }
    // A rest without LF is a line of its own; after a final LF there is no further line.
    if (lineStarted)
        endLine();
    // An odd last byte of a UTF-16 text is no unit: it goes out as it came, after everything.
    if (end + kUnit > text.size())
        joined.append(text.substr(end));
    return joined;
}

}  // namespace

// Only a UTF-16 byte-order mark at the very start changes the unit; the mark is written once
// ahead of the joined units. Every other text, a UTF-8 mark included, is joined byte by byte.
std::string PlainJoin(std::string_view text, int32_t groupSize) {
    const std::string_view mark = text.substr(0, 2);
    if (mark == "\xff\xfe")
        return std::string(mark) +
               JoinUnits<Utf16Unit<Utf16ByteOrder::littleEndian>>(text.substr(2), groupSize);
    if (mark == "\xfe\xff")
        return std::string(mark) +
               JoinUnits<Utf16Unit<Utf16ByteOrder::bigEndian>>(text.substr(2), groupSize);
    return JoinUnits<ByteUnit>(text, groupSize);
}

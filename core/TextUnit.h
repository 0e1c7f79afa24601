#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The byte order of a UTF-16 text, as its byte-order mark names it.
enum class Utf16ByteOrder { littleEndian, bigEndian };

// The two line ends of the output in units of `kBytes` bytes, the low one at `kLow`.
template <size_t kBytes, size_t kLow>
struct LineEndUnits {
    constexpr LineEndUnits() : comma{}, crLf{} {
        comma[kLow] = ',';
        crLf[kLow] = '\r';
        crLf[kBytes + kLow] = '\n';
    }
    char comma[2 * kBytes];
    char crLf[2 * kBytes];
};

// The unit that a text's lines are made of: a byte, or a 16-bit unit of either byte order. The
// ASCII characters that the join looks for are the units whose low byte is that character and
// whose other byte, if any, is 0.
template <size_t kUnitBytes, size_t kLowByte>
struct TextUnit {
    static constexpr size_t kBytes = kUnitBytes;
    static constexpr size_t kLow = kLowByte;
    static constexpr size_t kHigh = kBytes - 1 - kLow;
    // Of 32 bits, one for each byte, the ones at the first byte of a unit.
    static constexpr uint32_t kStartBits = kBytes == 1 ? 0xFFFFFFFFu : 0x55555555u;

    // Compares both bytes without a branch: in a join a CR before an LF comes and goes at random.
    static bool Is(const char* unit, char ascii) {
        return (unit[kLow] == ascii) & (kBytes == 1 || unit[kHigh] == 0);
    }

    static void Store(char* unit, char ascii) {
        unit[kHigh] = 0;
        unit[kLow] = ascii;
    }

    // Whether a unit found as LF or end of text is the end of text.
    static bool EndsText(const char* stop) { return stop[kLow] == '\x1a'; }

    // Writes CR LF where the line completes a group, else ","; returns the next output byte.
    // Stores two units even where it ends the line with one.
    static char* WriteLineEnd(char* out, bool groupDone) {
        std::memcpy(out, groupDone ? kLineEnds.crLf : kLineEnds.comma, 2 * kBytes);
        return out + kBytes + kBytes * groupDone;
    }

  private:
    static constexpr LineEndUnits<kBytes, kLow> kLineEnds{};
};

using ByteUnit = TextUnit<1, 0>;
template <Utf16ByteOrder kOrder>
using Utf16Unit = TextUnit<2, kOrder == Utf16ByteOrder::littleEndian ? 0 : 1>;

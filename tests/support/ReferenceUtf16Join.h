#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/ReferenceJoin.h"

// The join of a UTF-16 text written the plain way, over the whole input at once: read the units
// in the byte order that the mark names, cut at U+001A, split into lines at U+000A, drop the
// U+000D of each U+000D U+000A, join the lines in groups, and write the units back in that byte
// order behind the mark, followed by an odd last byte where the text did not end before it.
inline std::string ReferenceUtf16Join(const std::string& input, int32_t groupSize) {
    const bool littleEndian = input.compare(0, 2, "\xff\xfe") == 0;
    std::u16string units;
    for (size_t at = 2; at + 1 < input.size(); at += 2) {
        const auto first = static_cast<unsigned char>(input[at]);
        const auto second = static_cast<unsigned char>(input[at + 1]);
        units += static_cast<char16_t>(littleEndian ? first | second << 8 : first << 8 | second);
    }
    const size_t endOfText = units.find(u'\x1a');
    const std::u16string text = units.substr(0, endOfText);

    std::vector<std::u16string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t lineFeed = text.find(u'\n', start);
        if (lineFeed == std::u16string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::u16string line = text.substr(start, lineFeed - start);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        lines.push_back(line);
        start = lineFeed + 1;
    }
    std::u16string joined;
    int64_t inGroup = 0;
    for (const std::u16string& line : lines) {
        joined += line;
        ++inGroup;
        if (groupSize > 0 && inGroup == groupSize) {
            joined += u"\r\n";
            inGroup = 0;
        } else {
            joined += u',';
        }
    }

    std::string output = input.substr(0, 2);
    for (const char16_t unit : joined) {
        const char low = static_cast<char>(unit & 0xff);
        const char high = static_cast<char>(unit >> 8);
        output += littleEndian ? low : high;
        output += littleEndian ? high : low;
    }
    if (input.size() % 2 != 0 && endOfText == std::u16string::npos)
        output += input.back();
    return output;
}

// The join of any text: a UTF-16 one by its units when it starts with a byte-order mark, any
// other by its bytes.
inline std::string ReferenceTextJoin(const std::string& input, int32_t groupSize) {
    const bool utf16 = input.compare(0, 2, "\xff\xfe") == 0 || input.compare(0, 2, "\xfe\xff") == 0;
    return utf16 ? ReferenceUtf16Join(input, groupSize) : ReferenceJoin(input, groupSize);
}

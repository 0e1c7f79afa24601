#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The join written the plain way, over the whole input at once, to check the streaming one
// against: cut at the end-of-text byte, split into lines at LF, drop the CR of each CR LF, then
// join the lines in groups.
inline std::string ReferenceJoin(const std::string& input, int32_t groupSize) {
    const std::string text = input.substr(0, input.find('\x1a'));
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t lineFeed = text.find('\n', start);
        if (lineFeed == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        std::string line = text.substr(start, lineFeed - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = lineFeed + 1;
    }
    std::string output;
    int64_t inGroup = 0;
    for (const std::string& line : lines) {
        output += line;
        ++inGroup;
        if (groupSize > 0 && inGroup == groupSize) {
            output += "\r\n";
            inGroup = 0;
        } else {
            output += ',';
        }
    }
    return output;
}

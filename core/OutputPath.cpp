#include "core/OutputPath.h"

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

}  // namespace

// Paths of any length take the same rule, so a path too long to open is refused by the open
// rather than turned into another, truncated path.
std::string MakeOutputPath(const std::string& inputPath, const LeadBytes& leadBytes) {
    const size_t length = inputPath.size();
    // The drive is the first two bytes whenever the second is a colon, lead byte or not.
    size_t position = (length >= 2 && inputPath[1] == ':') ? 2 : 0;
    size_t componentStart = position;
    size_t lastDot = std::string::npos;
    while (position < length) {
        const char c = inputPath[position];
        // The byte after a lead byte is never a separator or a dot, even 0x5C; a lead byte at
        // the very end stands alone. "/" is never a second byte: the file system always reads it
        // as a separator, so the output stays in the input's folder.
        if (leadBytes.IsLead(c) && (position + 1 >= length || inputPath[position + 1] != '/')) {
            position += 2;
            continue;
        }
        if (IsSeparator(c))
            componentStart = position + 1;
        else if (c == '.')
            lastDot = position;
        ++position;
    }
    // A dot inside a directory name does not count.
    const bool hasExtension = lastDot != std::string::npos && lastDot >= componentStart;
    std::string outputPath = inputPath;
    outputPath.insert(hasExtension ? lastDot : length, 1, 'J');
    return outputPath;
}

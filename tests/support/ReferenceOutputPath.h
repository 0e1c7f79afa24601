#pragma once

#include <string>
#include <vector>

#include "core/LeadBytes.h"

// The output naming written the plain way, to check MakeOutputPath against: take off the drive,
// cut the rest into characters (a lead byte and the byte after it, unless that byte is "/"),
// find the final component after the last separator, and put "J" before its last dot, or at its
// end when it has none.
inline std::string ReferenceOutputPath(const std::string& path, const LeadBytes& leadBytes) {
    const bool hasDrive = path.size() >= 2 && path[1] == ':';
    const std::string drive = hasDrive ? path.substr(0, 2) : "";

    std::vector<std::string> characters;
    size_t i = drive.size();
    while (i < path.size()) {
        // "/" is never a second byte.
        const bool pair = leadBytes.IsLead(path[i]) && i + 1 < path.size() && path[i + 1] != '/';
        const size_t width = pair ? 2 : 1;
        characters.push_back(path.substr(i, width));
        i += width;
    }

    size_t componentStart = 0;
    for (size_t c = 0; c < characters.size(); ++c) {
        if (characters[c] == "\\" || characters[c] == "/")
            componentStart = c + 1;
    }
    size_t insertAt = characters.size();
    for (size_t c = componentStart; c < characters.size(); ++c) {
        if (characters[c] == ".")
            insertAt = c;
    }
    characters.insert(characters.begin() + insertAt, "J");

    std::string output = drive;
    for (const std::string& character : characters)
        output += character;
    return output;
}

#include "cli/ShownName.h"

#include <cstdio>

namespace {

// A byte as the shell writes it inside $'...'.
std::string Escaped(unsigned char byte) {
    switch (byte) {
        case '\a':
            return "\\a";
        case '\b':
            return "\\b";
        case '\t':
            return "\\t";
        case '\n':
            return "\\n";
        case '\v':
            return "\\v";
        case '\f':
            return "\\f";
        case '\r':
            return "\\r";
        default:
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            return octal;
    }
}

}  // namespace

std::string ShownName(const std::string& name, PrintableBytes printable) {
    bool plain = name.empty() || name[0] != '\'';
    for (size_t at = 0; plain && at < name.size();) {
        const size_t size = printable(name.data() + at, name.size() - at);
        plain = size != 0;
        at += size;
    }
    if (plain)
        return name;
    // Runs of characters shown as they are go in '...', the bytes between them in $'...'; the
    // shell joins the pieces into the name. An empty '' first keeps the quote in front.
    std::string shown = "'";
    bool inPlainRun = true;
    for (size_t at = 0; at < name.size();) {
        const size_t size = printable(name.data() + at, name.size() - at);
        if (size == 0) {
            shown += inPlainRun ? "'$'" : "";
            shown += Escaped(static_cast<unsigned char>(name[at]));
            inPlainRun = false;
            ++at;
            continue;
        }
        shown += inPlainRun ? "" : "''";
        for (size_t i = 0; i < size; ++i)
            shown += name[at + i] == '\'' ? std::string("'\\''") : std::string(1, name[at + i]);
        inPlainRun = true;
        at += size;
    }
    shown += "'";
    return shown;
}

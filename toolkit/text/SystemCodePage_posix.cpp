#include "toolkit/text/SystemCodePage.h"

#include <langinfo.h>

#include <algorithm>
#include <cctype>
#include <string>

// Only the Shift_JIS family has lead bytes among the codesets this tool meets; the rest, UTF-8
// above all, keep every byte on its own.
LeadBytes SystemLeadBytes() {
    std::string codeset = nl_langinfo(CODESET);
    std::transform(codeset.begin(), codeset.end(), codeset.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    codeset.erase(
        std::remove_if(codeset.begin(), codeset.end(), [](char c) { return c == '_' || c == '-'; }),
        codeset.end());
    if (codeset == "SHIFTJIS" || codeset == "SJIS" || codeset == "CP932" ||
        codeset == "WINDOWS31J" || codeset == "MSKANJI")
        return LeadBytes::CodePage932();
    return LeadBytes();
}

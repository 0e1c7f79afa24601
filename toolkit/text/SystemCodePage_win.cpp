#include "toolkit/text/SystemCodePage.h"

// Paths are UTF-8 on Windows, whose every byte of a character beyond ASCII is beyond ASCII too:
// no byte inside a character is ever taken for a separator or a dot.
LeadBytes SystemLeadBytes() {
    return LeadBytes();
}

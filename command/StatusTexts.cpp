/*
 * Puts numbers into the marked places of a status text.
 */
#include "command/StatusTexts.h"

std::string WithNumbers(const char* text, size_t first, size_t second) {
    std::string filled = text;
    for (const auto& [mark, number] : {std::pair{"%1", first}, std::pair{"%2", second}}) {
        const size_t at = filled.find(mark);
        // A mark the text lacks is skipped, so one-number texts ignore `second`.
        if (at != std::string::npos)
            filled.replace(at, 2, std::to_string(number));
    }
    return filled;
}

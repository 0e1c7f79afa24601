#include "command/ProgressText.h"

#include "command/StatusTexts.h"

namespace {

// Groups of three digits set apart by commas, as Windows shows sizes.
std::string GroupedDigits(uint64_t value) {
    std::string digits = std::to_string(value);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

}  // namespace

// A file that grew since it was opened has no share either. The share is rounded down, so 100%
// shows only once everything is read.
std::string JoinProgressText(uint64_t bytesRead, uint64_t totalBytes) {
    std::string text = kStatusJoining;
    if (totalBytes == 0 || bytesRead > totalBytes)
        text += GroupedDigits(bytesRead / (1024 * 1024)) + " MB";
    else
        text += std::to_string(static_cast<unsigned>(100.0L * bytesRead / totalBytes)) + "%";
    return text + "\r\n" + kStatusStopHint;
}

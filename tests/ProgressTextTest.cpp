/*
 * Checks the text JoinProgressText makes from the bytes read and the total: a whole percentage, or
 * whole megabytes where the total is zero or smaller than what was read.
 */
#include <gtest/gtest.h>

#include <string>

#include "command/ProgressText.h"
#include "command/StatusTexts.h"

namespace {

TEST(ProgressTextTest, ShowsTheShareReadOrTheMegabytesWhereNoShareCanBeTold) {
    constexpr uint64_t kMiB = 1024 * 1024;
    // Neither number of the 5 of 10 TiB row fits in 32 bits, and 5 bytes beyond 1,234 MB are
    // dropped.
    const struct {
        uint64_t bytesRead;
        uint64_t totalBytes;
        const char* amount;
    } cases[] = {
        {0, 200, "0%"},
        {199, 200, "99%"},  // rounded down: 100% only at the end
        {200, 200, "100%"},
        {3 * kMiB, 7 * kMiB, "42%"},
        {uint64_t{5} << 40, uint64_t{10} << 40, "50%"},
        {0, 0, "0 MB"},
        {1234 * kMiB + 5, 0, "1,234 MB"},
        {1234567 * kMiB, 0, "1,234,567 MB"},
        {3 * kMiB, 2 * kMiB, "3 MB"},  // grown since it was opened
    };
    for (const auto& c : cases) {
        EXPECT_EQ(JoinProgressText(c.bytesRead, c.totalBytes),
                  std::string(kStatusJoining) + c.amount + "\r\n" + kStatusStopHint)
            << c.bytesRead << " of " << c.totalBytes;
    }
}

}  // namespace

/*
 * Pins the origin to (client - icon + 1) / 2 cut toward zero: client 28 and icon 32 give -3 / 2,
 * so -1.
 */
#include <gtest/gtest.h>

#include "ui/CentredIconOrigin.h"

namespace {

TEST(CentredIconOriginTest, TheIconIsCentredWithTheSpareRoomRoundedTowardZero) {
    struct Case {
        int client, icon, origin;
    } cases[] = {{100, 32, 34}, {33, 32, 1},  {32, 32, 0}, {30, 32, 0},
                 {29, 32, -1},  {28, 32, -1}, {0, 32, -15}};
    for (const Case& c : cases)
        EXPECT_EQ(CentredIconOrigin(c.client, c.icon), c.origin) << c.client << " " << c.icon;
}

}  // namespace

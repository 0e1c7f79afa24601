/*
 * Passes each count text of a table to GroupSizeFromCountText and compares the number it returns,
 * going on after a mismatch so that one run shows every failing text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/GroupSize.h"

namespace {

struct CountCase {
    std::string text;
    int32_t groupSize;
};

// Reading stops at the first character that cannot continue the number, so "0x10" gives 0;
// "2147483648", one too large, gives INT32_MAX.
const CountCase kCases[] = {
    {"3", 3},
    {"+3", 3},
    {"  3", 3},
    {"\t\n\v\f\r3", 3},
    {"3 apples", 3},
    {"3.9", 3},
    {"0x10", 0},
    {"-2", -2},
    {"-0", 0},
    {"+-3", 0},
    {"- 3", 0},
    {"abc", 0},
    {" ", 0},
    {"-", 0},
    {"\x82\x52", 0},      // the full-width digit three in code page 932
    {"\xEF\xBC\x93", 0},  // the same digit in UTF-8
    {"\xA0"
     "3",
     0},  // no-break space is not blank
    {"2147483647", INT32_MAX},
    {"2147483648", INT32_MAX},
    {"99999999999", INT32_MAX},
    {"-2147483648", INT32_MIN},
    {"-2147483649", INT32_MIN},
    {"-99999999999", INT32_MIN},
    {"000000000000000000000000000012", 12},
    {std::string(9990, ' ') + "7", 7},
    {std::string(5000, '9'), INT32_MAX},
};

TEST(GroupSizeTest, ReadsCountTextLikeAtoiInTheCLocale) {
    // The message is cut to 40 characters because two of the texts run to thousands.
    for (const CountCase& c : kCases)
        EXPECT_EQ(GroupSizeFromCountText(c.text.c_str()), c.groupSize) << c.text.substr(0, 40);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JoinVariant.h"

namespace {

TEST(VariantOrderTest, PortableComesLastAndTheFirstIsPicked) {
    const std::vector<const JoinVariant*> variants = AvailableJoinVariants();
    ASSERT_FALSE(variants.empty());
    EXPECT_STREQ(variants.back()->name, "portable");
    EXPECT_EQ(&FastestJoinVariant(), variants.front());
}

// The 32-bit program's form of a variant is named like it, with "-32" after: the 64-bit program
// carries those forms for its tests, and must pick its own where the processor runs both.
TEST(VariantOrderTest, ThirtyTwoBitFormsComeAfterTheirWideOnes) {
    const std::vector<const JoinVariant*> variants = AvailableJoinVariants();
    for (size_t i = 0; i < variants.size(); ++i) {
        for (size_t j = i + 1; j < variants.size(); ++j) {
            EXPECT_NE(std::string(variants[i]->name), std::string(variants[j]->name) + "-32")
                << "listed before the variant that it is the 32-bit form of";
        }
    }
}

}  // namespace

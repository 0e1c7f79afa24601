#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "core/SpanJoiner.h"
#include "core/Utf16SpanJoiner.h"

namespace {

// Each join's variants that this processor can run, in the order of preference, and the one
// that the program picks.
struct ByteJoins {
    static std::vector<const SpanJoinVariant*> Available() { return AvailableSpanJoinVariants(); }
    static const SpanJoinVariant* Picked() { return &FastestSpanJoinVariant(); }
};
struct Utf16Joins {
    static std::vector<const Utf16SpanJoinVariant*> Available() {
        return AvailableUtf16SpanJoinVariants();
    }
    static const Utf16SpanJoinVariant* Picked() { return &FastestUtf16SpanJoinVariant(); }
};

struct JoinNames {
    template <class Joins>
    static std::string GetName(int) {
        return std::is_same<Joins, ByteJoins>::value ? "Bytes" : "Utf16";
    }
};

template <class Joins>
class VariantOrderTest : public ::testing::Test {};
using JoinKinds = ::testing::Types<ByteJoins, Utf16Joins>;
TYPED_TEST_SUITE(VariantOrderTest, JoinKinds, JoinNames);

TYPED_TEST(VariantOrderTest, PortableComesLastAndTheFirstIsPicked) {
    const auto variants = TypeParam::Available();
    ASSERT_FALSE(variants.empty());
    EXPECT_STREQ(variants.back()->name, "portable");
    EXPECT_EQ(TypeParam::Picked(), variants.front());
}

// The 32-bit program's form of a variant is named like it, with "-32" after: the 64-bit program
// carries those forms for its tests, and must pick its own where the processor runs both.
TYPED_TEST(VariantOrderTest, ThirtyTwoBitFormsComeAfterTheirWideOnes) {
    const auto variants = TypeParam::Available();
    for (size_t i = 0; i < variants.size(); ++i) {
        for (size_t j = i + 1; j < variants.size(); ++j) {
            EXPECT_NE(std::string(variants[i]->name), std::string(variants[j]->name) + "-32")
                << "listed before the variant that it is the 32-bit form of";
        }
    }
}

}  // namespace

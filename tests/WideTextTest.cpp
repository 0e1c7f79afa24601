#include <gtest/gtest.h>

#include <string>

#include "toolkit/files/NativeFile.h"
#include "toolkit/text/WideText.h"

namespace {

TEST(WideTextTest, PathsGoThroughUtf8AndBackUnchanged) {
    for (const std::wstring& name :
         {std::wstring(L"C:\\データ\\表.txt"), std::wstring(L"Café.txt"),
          std::wstring(L"한국어.txt"), std::wstring(L"\U0001F4CAdata.txt"),
          std::wstring(L"1月\u301C3月.txt"), std::wstring()}) {
        EXPECT_TRUE(HoldsOnlyWholeCharacters(name));
        EXPECT_EQ(WideFromUtf8(Utf8FromWide(name)), name);
    }
    EXPECT_EQ(Utf8FromWide(L"Caf\u00E9"), "Caf\xC3\xA9");
}

// A lone surrogate, which a Windows file name may hold, has no UTF-8 form.
TEST(WideTextTest, ALoneSurrogateIsNoWholeCharacter) {
    for (const std::wstring& name :
         {std::wstring(1, 0xD800), std::wstring(L"a\xDC00"), std::wstring(L"\xDC00\xD800")})
        EXPECT_FALSE(HoldsOnlyWholeCharacters(name));
}

// The system's near characters would name other files: é is no e, and ¥ no separator.
TEST(WideTextTest, ACodePageGetsItsDefaultCharacterForWhatItLacks) {
    EXPECT_EQ(BytesFromWide(L"t\u00E9t", 932), "t?t");
    EXPECT_EQ(BytesFromWide(L"a\u00A5b", 932), "a?b");
    EXPECT_EQ(BytesFromWide(L"表", 932), "\x95\x5C");
    EXPECT_EQ(WideFromBytes("\x95\x5C", 932), L"表");
}

// The limit of 260 counts UTF-16 units: a character beyond the basic plane takes two.
TEST(WideTextTest, PathsAreMeasuredInUtf16Units) {
    EXPECT_EQ(native_file::PathUnits(Utf8FromWide(L"C:\\データ\\1月\u301C3月.txt")), 16u);
    EXPECT_EQ(native_file::PathUnits(Utf8FromWide(L"\U0001F4CAdata.txt")), 10u);
    EXPECT_EQ(native_file::PathUnits("plain.txt"), 9u);
}

}  // namespace

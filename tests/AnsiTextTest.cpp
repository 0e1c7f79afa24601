#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "toolkit/text/AnsiText.h"

namespace {

TEST(AnsiTextTest, TakesOnlyNamesThatCodePage932HoldsExactly) {
    if (::GetACP() != 932)
        GTEST_SKIP() << "the ANSI code page here is " << ::GetACP() << ", not 932";
    std::string ansi;
    EXPECT_TRUE(AnsiFromWide(L"C:\\データ\\表.txt", ansi));
    EXPECT_EQ(ansi, "C:\\\x83\x66\x81\x5B\x83\x5E\\\x95\x5C.txt");
    EXPECT_TRUE(AnsiFromWide(L"", ansi));
    EXPECT_EQ(ansi, "");
    // The system's near characters would name other files: é is no e, and ¥ no separator.
    const std::wstring unheld[] = {L"t\u00E9t.txt", L"a\u00A5b.txt", std::wstring(1, 0xD800)};
    for (const std::wstring& name : unheld)
        EXPECT_FALSE(AnsiFromWide(name, ansi)) << ansi;
}

}  // namespace

#include <gtest/gtest.h>

#include <string>

#include "core/OutputPath.h"

namespace {

struct PathCase {
    std::string input;
    std::string expected;
};

// 表 is 0x95 0x5C and ソ is 0x83 0x5C in code page 932: their second byte looks like '\'.
const std::string kHyo = "\x95\x5C";
const std::string kSo = "\x83\x5C";

const PathCase kCodePage932Cases[] = {
    {"C:\\data\\list.txt", "C:\\data\\listJ.txt"},
    {"C:\\data\\README", "C:\\data\\READMEJ"},
    {"C:\\data\\2022.10.log.txt", "C:\\data\\2022.10.logJ.txt"},
    {"C:/data/sub/list.csv", "C:/data/sub/listJ.csv"},
    {"C:\\data/sub\\list.csv", "C:\\data/sub\\listJ.csv"},
    {"C:\\data\\.profile", "C:\\data\\J.profile"},
    {"C:\\data\\.config.bak", "C:\\data\\.configJ.bak"},
    {"C:\\my.dir\\notes", "C:\\my.dir\\notesJ"},
    {"C:\\data\\list.", "C:\\data\\listJ."},
    {"C:\\data\\", "C:\\data\\J"},
    {"\\\\server\\share\\list.txt", "\\\\server\\share\\listJ.txt"},
    {"C:list.txt", "C:listJ.txt"},
    {"list.txt", "listJ.txt"},
    {"a:b:c.txt", "a:b:cJ.txt"},
    {"C:\\data\\listJ.txt", "C:\\data\\listJJ.txt"},
    {"C:\\data\\" + kHyo + ".txt", "C:\\data\\" + kHyo + "J.txt"},
    {"C:\\data\\memo." + kHyo, "C:\\data\\memoJ." + kHyo},
    {"C:\\" + kSo + "\x83\x74\x83\x67\\" + kSo, "C:\\" + kSo + "\x83\x74\x83\x67\\" + kSo + "J"},
    {"", "J"},
    // A lead byte at the very end stands alone and keeps its place before the "J".
    {"C:\\data\\name\x95", "C:\\data\\name\x95J"},
    {"C:\\data\\a.b\x95", "C:\\data\\aJ.b\x95"},
    // The drive test looks at the second byte alone, even after a lead byte.
    {"\x95:x.txt", "\x95:xJ.txt"},
    {"/home/user/data.v2/list.csv", "/home/user/data.v2/listJ.csv"},
    // "/" is never a second byte: after a lead byte it still separates, so the "J" goes into the
    // final component, never into a folder name. 0x81 is a lead byte (the last byte of the UTF-8
    // め); 0x5C after a lead byte stays a second byte.
    {"C:\\data\x81/list.txt", "C:\\data\x81/listJ.txt"},
    {"/home/user/2024.\xE3\x81\xBE\xE3\x81\xA8\xE3\x82\x81/data",
     "/home/user/2024.\xE3\x81\xBE\xE3\x81\xA8\xE3\x82\x81/dataJ"},
    {"C:\\a.b\x95/\x95\\c", "C:\\a.b\x95/\x95\\cJ"},
};

TEST(OutputPathTest, InsertsJBeforeTheExtensionInCodePage932) {
    for (const PathCase& c : kCodePage932Cases)
        EXPECT_EQ(MakeOutputPath(c.input, LeadBytes::CodePage932()), c.expected) << c.input;
}

TEST(OutputPathTest, WithoutLeadBytesEveryBackslashSeparates) {
    const LeadBytes none;
    EXPECT_EQ(MakeOutputPath("C:\\data\\memo." + kHyo, none), "C:\\data\\memo." + kHyo + "J");
    EXPECT_EQ(MakeOutputPath("C:\\" + kSo + "\\x.txt", none), "C:\\" + kSo + "\\xJ.txt");
    EXPECT_EQ(MakeOutputPath("/tmp/表.txt", none), "/tmp/表J.txt");
}

TEST(OutputPathTest, LongestPathsKeepEveryByte) {
    const std::string name254(254, 'n');
    EXPECT_EQ(MakeOutputPath("C:\\" + name254 + ".t", LeadBytes::CodePage932()),
              "C:\\" + name254 + "J.t");
    // 258 bytes in, 259 out: the longest path an open accepts.
    const std::string input258 = "C:\\" + std::string(248, 'd') + "\\ab.txt";
    ASSERT_EQ(input258.size(), 258u);
    const std::string output = MakeOutputPath(input258, LeadBytes::CodePage932());
    EXPECT_EQ(output.size(), 259u);
    EXPECT_EQ(output.substr(output.size() - 8), "\\abJ.txt");
    // Beyond every limit the rule still holds and nothing is cut.
    const std::string huge = "C:\\" + std::string(600, 'd') + "\\" + std::string(400, 'n') + ".x";
    EXPECT_EQ(MakeOutputPath(huge, LeadBytes::CodePage932()),
              "C:\\" + std::string(600, 'd') + "\\" + std::string(400, 'n') + "J.x");
}

}  // namespace

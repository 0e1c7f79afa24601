#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/StatusTexts.h"
#include "tests/support/FakeView.h"
#include "tests/support/ReferenceJoin.h"
#include "tests/support/TempFolder.h"
#include "toolkit/text/SystemCodePage.h"

namespace {

// Windows takes names of 260 characters or more only in the long form; the program never does.
std::string CreatablePath(const std::string& path) {
#ifdef _WIN32
    return "\\\\?\\" + path;
#else
    return path;
#endif
}

#ifndef _WIN32
// Makes the character type Shift_JIS for the life of the object, as a Japanese user's locale
// would. scripts/install-deps.sh makes the locale once for the machine.
class ShiftJisCodePage {
  public:
    ShiftJisCodePage() : m_previous(std::setlocale(LC_CTYPE, nullptr)) {
        std::setlocale(LC_CTYPE, "ja_JP.SJIS");
    }
    ~ShiftJisCodePage() { std::setlocale(LC_CTYPE, m_previous.c_str()); }

  private:
    std::string m_previous;
};
#endif

class JoinEdgeFilesTest : public ::testing::Test {
  protected:
    void SetUp() override { g_droppedPaths.clear(); }

    TempFolder folder;
    FakeView view;
};

// Every byte value before the end-of-text byte, and random bytes, pass the file layer unchanged,
// with no text-mode translation on the way in or out, over many blocks read and written behind.
TEST_F(JoinEdgeFilesTest, BinaryFileJoinsLikeTheReference) {
    std::string content;
    std::mt19937 random(7);
    for (int i = 0; i < 3000000; ++i) {
        const char byte = static_cast<char>(random());
        content += byte == '\x1a' ? '\n' : byte;
    }
    for (int b = 0x1B; b < 0x11A; ++b)
        content += static_cast<char>(b);  // 0x1B to 0xFF, then 0x00 to 0x19
    content += "\x1a tail that is never read\n";
    WriteFileBytes(folder / "data.bin", content);
    g_droppedPaths = {folder / "data.bin"};

    for (const int32_t groupSize : {1, 3, 0}) {
        view.countText = std::to_string(groupSize);
        view.answers = {true};
        ASSERT_EQ(RunJoinCommand(view), JoinOutcome::joined);
        EXPECT_EQ(ReadFileBytes(folder / "dataJ.bin"), ReferenceJoin(content, groupSize))
            << "group size " << groupSize;
    }
}

// The names of a Shift_JIS locale on Linux; Windows holds paths in UTF-8, where no byte of a
// character beyond ASCII looks like a separator or a dot.
#ifndef _WIN32
// 表 (0x95 0x5C) ends the extension and ソ (0x83 0x5C) starts the folder name: both second
// bytes look like a backslash but belong to their character.
TEST_F(JoinEdgeFilesTest, TrailByte5CInRealNamesIsNoSeparator) {
    const ShiftJisCodePage codePage;
    if (!SystemLeadBytes().IsLead('\x95'))
        GTEST_SKIP() << "no ja_JP.SJIS locale here (scripts/install-deps.sh makes it)";
    const char separator = (folder / "").back();
    const std::string software = folder / "\x83\x5C\x83\x74\x83\x67";
    MakeFolder(software);
    WriteFileBytes(software + separator + "memo.\x95\x5C", "a\nb\n");
    g_droppedPaths = {software + separator + "memo.\x95\x5C"};
    view.countText = "2";

    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    EXPECT_EQ(ReadFileBytes(software + separator + "memoJ.\x95\x5C"), "a,b\r\n");
    EXPECT_FALSE(EntryExists(software + separator + "memo.\x95\x5CJ"));
}

// A UTF-8 folder name whose last byte is a Shift_JIS lead byte (め ends in 0x81): the "/" after
// it still separates, so the output lies beside the input and not in a folder of another name.
TEST_F(JoinEdgeFilesTest, SlashAfterALeadByteStillSeparates) {
    const ShiftJisCodePage codePage;
    if (!SystemLeadBytes().IsLead('\x81'))
        GTEST_SKIP() << "no ja_JP.SJIS locale here (scripts/install-deps.sh makes it)";
    const std::string matome = "\xE3\x81\xBE\xE3\x81\xA8\xE3\x82\x81";
    MakeFolder(folder / ("2024." + matome));
    MakeFolder(folder / ("2024J." + matome));
    WriteFileBytes(folder / ("2024." + matome + "/data"), "a\nb\n");
    WriteFileBytes(folder / ("2024J." + matome + "/data"), "keep");
    g_droppedPaths = {folder / ("2024." + matome + "/data")};
    view.countText = "2";

    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    EXPECT_EQ(ReadFileBytes(folder / ("2024." + matome + "/dataJ")), "a,b\r\n");
    EXPECT_EQ(ReadFileBytes(folder / ("2024J." + matome + "/data")), "keep");
    EXPECT_TRUE(view.questions.empty());
}
#endif

struct PathLengthCase {
    const char* name;
    size_t pathBytes;       // the whole input path, a name and ".txt"; or 0, then:
    size_t componentBytes;  // the input's final component, without extension
    JoinOutcome outcome;
};

void PrintTo(const PathLengthCase& c, std::ostream* os) {
    *os << c.name;
}

const PathLengthCase kPathLengthCases[] = {
    {"Path258GivesTheLongestOutput", 258, 0, JoinOutcome::joined},
    {"Path259LeavesNoRoomForTheJ", 259, 0, JoinOutcome::outputNotOpened},
    {"Path260IsRefused", 260, 0, JoinOutcome::inputNotOpened},
    {"Name254IsTooLongBesideItsFolder", 0, 254, JoinOutcome::inputNotOpened},
    {"Name255IsTooLongBesideItsFolder", 0, 255, JoinOutcome::inputNotOpened},
};

class PathLengthTest : public JoinEdgeFilesTest,
                       public ::testing::WithParamInterface<PathLengthCase> {};

TEST_P(PathLengthTest, OpensOnlyPathsUnder260Bytes) {
    const PathLengthCase& c = GetParam();
    const std::string prefix = folder / "";
    ASSERT_LT(prefix.size() + 5, 258u);
    const std::string extension = c.pathBytes != 0 ? ".txt" : "";
    const std::string name(c.pathBytes != 0 ? c.pathBytes - prefix.size() - 4 : c.componentBytes,
                           'n');
    const std::string input = prefix + name + extension;
    const std::string output = prefix + name + "J" + extension;
    WriteFileBytes(CreatablePath(input), "a\nb\n");
    g_droppedPaths = {input};
    view.countText = "2";

    EXPECT_EQ(RunJoinCommand(view), c.outcome);
    if (c.outcome == JoinOutcome::joined) {
        EXPECT_EQ(output.size(), 259u);
        EXPECT_EQ(ReadFileBytes(output), "a,b\r\n");
    } else {
        EXPECT_FALSE(EntryExists(CreatablePath(output)));
    }
}

INSTANTIATE_TEST_SUITE_P(Table,
                         PathLengthTest,
                         ::testing::ValuesIn(kPathLengthCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/StatusTexts.h"
#include "tests/support/FakeView.h"
#include "tests/support/TempFolder.h"
#include "toolkit/FileFind.h"
#include "toolkit/StdioFile.h"

namespace {

// The output path is made a link to /dev/full, where every write fails with a full disk.
class JoinFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view.countText = "1";
        view.answers = {true};
        g_droppedPath = folder / "list.txt";
        ASSERT_EQ(symlink("/dev/full", (folder / "listJ.txt").c_str()), 0);
    }

    TempFolder folder;
    FakeView view;
};

TEST_F(JoinFailureTest, FullDiskAtTheFinalCloseIsThrownWithTheOutputPath) {
    WriteFileBytes(g_droppedPath, "a\nb\n");
    try {
        RunJoinCommand(view);
        FAIL() << "no failure";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::diskFull);
        EXPECT_EQ(error.GetErrorMessage(),
                  "Disk full while accessing " + (folder / "listJ.txt") + ".");
    }
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(view.cleanupReports.empty());
}

// Mid-join, the buffered rest cannot be written while closing either: that second failure is
// shown first, then the first one reaches the caller.
TEST_F(JoinFailureTest, FullDiskMidJoinReportsTheCleanupFailureFirst) {
    WriteFileBytes(g_droppedPath, std::string(3 * CStdioFile::kWriteBufferSize, 'x'));
    const std::string expected = "Disk full while accessing " + (folder / "listJ.txt") + ".";
    try {
        RunJoinCommand(view);
        FAIL() << "no failure";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.GetErrorMessage(), expected);
    }
    EXPECT_EQ(view.cleanupReports, std::vector<std::string>{expected});
    EXPECT_TRUE(view.statusTexts.empty());
    CStdioFile input;
    EXPECT_TRUE(input.Open(g_droppedPath.c_str(), CStdioFile::modeRead));
}

TEST(FileFindPosixTest, ALinkIsAnEntryEvenWhenDangling) {
    TempFolder folder;
    ASSERT_EQ(symlink((folder / "nowhere").c_str(), (folder / "link").c_str()), 0);
    CFileFind finder;
    EXPECT_TRUE(finder.FindFile((folder / "link").c_str()));
}

}  // namespace

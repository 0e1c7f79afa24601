#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/StatusTexts.h"
#include "tests/support/FakeView.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempFolder.h"
#include "toolkit/FileFind.h"
#include "toolkit/StdioFile.h"

namespace {

// The input and an empty output lie on a small disk that has no room left, so that every write
// of the output fails as on a full disk. Mounting the disk needs root.
class JoinFailureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        view.countText = "1";
        view.answers = {true};
        if (!disk.Mounted())
            GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << disk.Refusal();
        g_droppedPath = folder / "disk/list.txt";
    }

    // Drops `input` and leaves the disk full; the empty output in place brings the question.
    void DropOnAFullDisk(const std::string& input) {
        WriteFileBytes(g_droppedPath, input);
        WriteFileBytes(folder / "disk/listJ.txt", "");
        disk.FillUp();
    }

    TempFolder folder;
    SmallDisk disk{folder / "disk", 4 * CStdioFile::kWriteBufferSize};
    FakeView view;
};

TEST_F(JoinFailureTest, FullDiskAtTheFinalCloseIsThrownWithTheOutputPath) {
    DropOnAFullDisk("a\nb\n");
    try {
        RunJoinCommand(view);
        FAIL() << "no failure";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::diskFull);
        EXPECT_EQ(error.GetErrorMessage(),
                  "Disk full while accessing " + (folder / "disk/listJ.txt") + ".");
    }
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(view.cleanupReports.empty());
}

// Mid-join, the buffered rest cannot be written while closing either: that second failure is
// shown first, then the first one reaches the caller.
TEST_F(JoinFailureTest, FullDiskMidJoinReportsTheCleanupFailureFirst) {
    DropOnAFullDisk(std::string(3 * CStdioFile::kWriteBufferSize, 'x'));
    const std::string expected = "Disk full while accessing " + (folder / "disk/listJ.txt") + ".";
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

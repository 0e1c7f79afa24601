#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "tests/support/FailedJoin.h"
#include "tests/support/FakeView.h"
#include "tests/support/TempFolder.h"

namespace {

// Reading this process's own memory from address 0 fails with EIO: a real read error of the
// operating system, reached through an ordinary name.
TEST(ReadErrorPosixTest, IsReportedWithTheInputPath) {
    TempFolder folder;
    g_droppedPath = folder / "mem.txt";
    ASSERT_EQ(symlink("/proc/self/mem", g_droppedPath.c_str()), 0);
    FakeView view;
    view.countText = "2";

    const size_t threadsBefore = ThreadsOfThisProcess();
    const auto failure = FileFailureOf([&] { RunJoinCommand(view); });
    ASSERT_TRUE(failure) << "reading /proc/self/mem from its start succeeded";
    EXPECT_EQ(failure->m_cause, CFileException::genericException);
    EXPECT_EQ(failure->m_osError, EIO);
    EXPECT_EQ(failure->GetErrorMessage(),
              "An unknown error occurred while accessing " + g_droppedPath + ".");
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(view.cleanupReports.empty());
    EXPECT_EQ(ReadFileBytes(folder / "memJ.txt"), "");
    EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
}

}  // namespace

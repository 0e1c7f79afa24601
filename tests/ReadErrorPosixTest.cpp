#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "tests/support/FailedJoin.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/FakeView.h"
#include "tests/support/ReferenceJoin.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/StdioFile.h"

namespace {

// Reading this process's own memory from address 0 fails with EIO: a real read error of the
// operating system, reached through an ordinary name.
TEST(ReadErrorPosixTest, IsReportedWithTheInputPath) {
    TempFolder folder;
    g_droppedPaths = {folder / "mem.txt"};
    ASSERT_EQ(symlink("/proc/self/mem", g_droppedPaths[0].c_str()), 0);
    FakeView view;
    view.countText = "2";

    const size_t threadsBefore = ThreadsOfThisProcess();
    const auto failure = FileFailureOf([&] { RunJoinCommand(view); });
    ASSERT_TRUE(failure) << "reading /proc/self/mem from its start succeeded";
    EXPECT_EQ(failure->m_cause, CFileException::genericException);
    EXPECT_EQ(failure->m_osError, EIO);
    EXPECT_EQ(failure->GetErrorMessage(),
              "An unknown error occurred while accessing " + g_droppedPaths[0] + ".");
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(view.cleanupReports.empty());
    EXPECT_EQ(ReadFileBytes(folder / "memJ.txt"), "");
    EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
}

// Fails each read of a join in turn, on whichever thread it runs: the joining thread's own or
// the writing thread's reads ahead, which it makes while it has nothing to write. A failed read
// that the join needed fails the join with the input's path, and a join that passes is exact:
// only a read past the input's end, made before the end was known, may fail unnoticed.
TEST(ReadErrorPosixTest, EachFailedReadFailsTheJoinOrIsNotNeeded) {
    TempFolder folder;
    std::string input;
    for (int i = 0; input.size() < 5 * CStdioFile::kBlockBytes / 2; ++i)
        input += std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    const std::string expected = ReferenceJoin(input, 3);
    WriteFileBytes(folder / "list.txt", input);
    g_droppedPaths = {folder / "list.txt"};
    const size_t threadsBefore = ThreadsOfThisProcess();

    size_t failedJoins = 0;
    for (size_t n = 0;; ++n) {
        SCOPED_TRACE("read " + std::to_string(n));
        std::remove((folder / "listJ.txt").c_str());
        FakeView view;
        view.countText = "3";
        std::optional<CFileException> failure;
        bool failed = false;
        {
            const FailingCalls failing(FailingCalls::fileRead, n);
            failure = FileFailureOf([&] { RunJoinCommand(view); });
            failed = failing.Failed();
        }
        if (!failed)
            break;
        if (failure) {
            ++failedJoins;
            EXPECT_EQ(failure->m_cause, CFileException::genericException);
            EXPECT_EQ(failure->m_osError, EIO);
            EXPECT_EQ(failure->GetErrorMessage(),
                      "An unknown error occurred while accessing " + g_droppedPaths[0] + ".");
            EXPECT_TRUE(view.statusTexts.empty());
        } else {
            EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), expected);
        }
        EXPECT_TRUE(view.cleanupReports.empty());
        EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
    }
    // The three blocks that hold the input, at least, are needed.
    EXPECT_GE(failedJoins, 3u);
}

// An input closed before its output is no longer read ahead: its descriptor may already name
// another file.
TEST(ReadErrorPosixTest, AClosedInputIsNotReadAhead) {
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", std::string(64, '\n'));
    CStdioFile input(4, 2);
    CStdioFile output(4, 2);
    ASSERT_TRUE(input.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
    ASSERT_TRUE(
        output.Open((folder / "out.txt").c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite));
    output.ReadAheadWhenIdle(input);
    input.Close();
    const FailingCalls failing(FailingCalls::fileRead, 0);
    for (int i = 0; i < 100; ++i)
        output.Write("ab", 2);
    output.Close();
    EXPECT_FALSE(failing.Failed()) << "the closed input was read";
    EXPECT_EQ(ReadFileBytes(folder / "out.txt").size(), 200u);
}

}  // namespace

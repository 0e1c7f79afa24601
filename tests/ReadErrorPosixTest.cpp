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

// Fails each read of a join in turn. The joining thread reads each block of the input once, the
// last one short, and nothing after it: every read is needed, and each failure fails the join
// with the input's path.
TEST(ReadErrorPosixTest, EachFailedReadFailsTheJoin) {
    TempFolder folder;
    std::string input;
    for (int i = 0; input.size() < 5 * CStdioFile::kBlockBytes / 2; ++i)
        input += std::to_string(i) + (i % 3 == 0 ? "\r\n" : "\n");
    WriteFileBytes(folder / "list.txt", input);
    g_droppedPaths = {folder / "list.txt"};
    const size_t threadsBefore = ThreadsOfThisProcess();

    size_t reads = 0;
    for (;; ++reads) {
        SCOPED_TRACE("read " + std::to_string(reads));
        std::remove((folder / "listJ.txt").c_str());
        FakeView view;
        view.countText = "3";
        std::optional<CFileException> failure;
        bool failed = false;
        {
            const FailingCalls failing(FailingCalls::fileRead, reads);
            failure = FileFailureOf([&] { RunJoinCommand(view); });
            failed = failing.Failed();
        }
        if (!failed) {
            EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), ReferenceJoin(input, 3));
            break;
        }
        ASSERT_TRUE(failure) << "a failed read went unnoticed";
        EXPECT_EQ(failure->m_cause, CFileException::genericException);
        EXPECT_EQ(failure->m_osError, EIO);
        EXPECT_EQ(failure->GetErrorMessage(),
                  "An unknown error occurred while accessing " + g_droppedPaths[0] + ".");
        EXPECT_TRUE(view.statusTexts.empty());
        EXPECT_TRUE(view.cleanupReports.empty());
        EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
        EXPECT_EQ(ThreadsOfThisProcessOnceJoinedAreGone(threadsBefore), threadsBefore);
    }
    EXPECT_GE(reads, 3u) << "the input takes two and a half blocks";
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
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

// Fails each allocation of a join in turn: every one ends the run as out of memory, with no file
// left open and no thread left running, and the next join in the same process works. The input
// takes several blocks each way.
TEST(FailedAllocationPosixTest, EachFailureLeavesNothingBehind) {
    TempFolder folder;
    std::string input;
    while (input.size() < 3 * CStdioFile::kBlockBytes)
        input += "line of the input\n";
    const std::string expected = ReferenceJoin(input, 3);
    WriteFileBytes(folder / "list.txt", input);
    g_droppedPaths = {folder / "list.txt"};
    const size_t threadsBefore = ThreadsOfThisProcess();

    for (size_t n = 0;; ++n) {
        SCOPED_TRACE("allocation " + std::to_string(n));
        std::remove((folder / "listJ.txt").c_str());
        FakeView view;
        view.countText = "3";
        bool outOfMemory = false;
        bool failed = false;
        {
            const FailingCalls failing(FailingCalls::allocation, n);
            try {
                RunJoinCommand(view);
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            }
            failed = failing.Failed();
        }
        if (!failed) {
            ASSERT_GT(n, 0u) << "the join made no such call";
            break;
        }
        EXPECT_TRUE(outOfMemory) << "the failure did not end the run as out of memory";
        EXPECT_TRUE(view.cleanupReports.empty());
        EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
        EXPECT_EQ(ThreadsOfThisProcessOnceJoinedAreGone(threadsBefore), threadsBefore);

        std::remove((folder / "listJ.txt").c_str());
        FakeView next;
        next.countText = "3";
        ASSERT_EQ(RunJoinCommand(next), JoinOutcome::joined);
        ASSERT_EQ(ReadFileBytes(folder / "listJ.txt"), expected);
    }
}

}  // namespace

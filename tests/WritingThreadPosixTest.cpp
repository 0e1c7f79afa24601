#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "tests/support/FailedJoin.h"
#include "tests/support/FailingCalls.h"
#include "tests/support/FakeView.h"
#include "tests/support/ReferenceJoin.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/NativeThread.h"
#include "toolkit/files/StdioFile.h"
#include "toolkit/files/WriteBehind.h"

namespace {

// Narrows the processors this thread, and every thread it starts, may run on to the first
// `count` it may run on now, as taskset does for a whole process; puts them back when it goes.
class AllowedProcessors {
  public:
    explicit AllowedProcessors(int count) {
        sched_getaffinity(0, sizeof m_before, &m_before);
        cpu_set_t narrowed;
        CPU_ZERO(&narrowed);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
            if (CPU_ISSET(cpu, &m_before)) {
                CPU_SET(cpu, &narrowed);
                ++taken;
            }
        }
        m_narrowed =
            CPU_COUNT(&narrowed) == count && sched_setaffinity(0, sizeof narrowed, &narrowed) == 0;
    }
    ~AllowedProcessors() { sched_setaffinity(0, sizeof m_before, &m_before); }
    AllowedProcessors(const AllowedProcessors&) = delete;
    AllowedProcessors& operator=(const AllowedProcessors&) = delete;

    // False where this thread may not run on as many processors.
    bool Narrowed() const { return m_narrowed; }

  private:
    cpu_set_t m_before;
    bool m_narrowed = false;
};

// The spin of the writing thread and of the joining thread only pays where both run at once: on
// one processor the blocks are written on the thread that fills them, with no second thread.
TEST(WritingThreadPosixTest, StartsOnlyWhereAnotherProcessorIsAllowed) {
    for (const int processors : {1, 2}) {
        SCOPED_TRACE(std::to_string(processors) + " processors");
        TempFolder folder;
        const size_t threadsBefore = ThreadsOfThisProcess();
        const AllowedProcessors allowed(processors);
        if (!allowed.Narrowed())
            GTEST_SKIP() << "this machine lets the test run on one processor only";
        EXPECT_EQ(ProcessorsAllowed(), static_cast<unsigned>(processors));
        CStdioFile output(4, 2);
        ASSERT_TRUE(output.Open((folder / "out.txt").c_str(),
                                CStdioFile::modeCreate | CStdioFile::modeWrite));
        const std::string bytes(64, 'x');
        output.Write(bytes.data(), bytes.size());
        EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore + (processors > 1 ? 1 : 0));
        output.Close();
        EXPECT_EQ(ThreadsOfThisProcessOnceJoinedAreGone(threadsBefore), threadsBefore);
        EXPECT_EQ(ReadFileBytes(folder / "out.txt"), bytes);
    }
}

// A thread that the system refuses costs speed, not the join: the joining thread writes the
// blocks itself, and the output is the same.
TEST(WritingThreadPosixTest, ARefusedThreadLeavesTheWritingToTheJoiningThread) {
    TempFolder folder;
    std::string input;
    while (input.size() < 3 * CStdioFile::kBlockBytes)
        input += "line of the input\n";
    WriteFileBytes(folder / "list.txt", input);
    g_droppedPaths = {folder / "list.txt"};
    const size_t threadsBefore = ThreadsOfThisProcess();
    const AllowedProcessors allowed(2);
    if (!allowed.Narrowed())
        GTEST_SKIP() << "this machine lets the test run on one processor only";
    FakeView view;
    view.countText = "3";
    const FailingCalls failing(FailingCalls::threadStart, 0);
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    EXPECT_TRUE(failing.Failed()) << "the join started no thread";
    EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), ReferenceJoin(input, 3));
    EXPECT_EQ(ThreadsOfThisProcessOnceJoinedAreGone(threadsBefore), threadsBefore);
}

// Writing fails on /dev/full with or without a thread of its own: the failure shows at the next
// free block asked for, and Finish, which tries once more, reports it too.
TEST(WritingThreadPosixTest, AFailedWriteShowsAtTheNextBlockAndAtTheFinish) {
    for (const unsigned processors : {1u, 2u}) {
        SCOPED_TRACE(std::to_string(processors) + " processors");
        const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
        ASSERT_GE(full, 0);
        WriteBehind writeBehind(full, 4, 2, processors);
        EXPECT_EQ(writeBehind.HasThreadOfItsOwn(), processors > 1);
        int handedOn = 0;
        for (; handedOn < 1000; ++handedOn) {
            BlockPipe::Block* const block = writeBehind.TakeFree();
            if (block == nullptr)
                break;
            block->size = 4;
            writeBehind.HandOn(*block);
        }
        EXPECT_LT(handedOn, 1000) << "no failure showed";
        EXPECT_EQ(writeBehind.Error(), ENOSPC);
        EXPECT_EQ(writeBehind.Finish(), ENOSPC);
        EXPECT_EQ(writeBehind.BytesWritten(), 0u);
        close(full);
    }
}

// The writing thread calls little more than the system's write: a stack of tens of KiB, rather
// than RLIMIT_STACK's megabytes, lets it start where a join has little address space left.
TEST(NativeThreadPosixTest, StartsWithOneMiBOfAddressSpaceLeft) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's runtime reserves address space of its own for each thread";
#endif
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t usedKiB = 0;
        while (std::getline(status, line)) {
            if (line.compare(0, 7, "VmSize:") == 0)
                usedKiB = std::stoul(line.substr(7));
        }
        const rlimit limit{(usedKiB + 1024) * 1024, (usedKiB + 1024) * 1024};
        NativeThread thread;
        const bool started = usedKiB != 0 && setrlimit(RLIMIT_AS, &limit) == 0 &&
                             thread.Start([](void*) {}, nullptr);
        thread.Join();
        _exit(started ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "no thread started";
}

}  // namespace

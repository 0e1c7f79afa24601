#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "core/TextJoiner.h"
#include "tests/support/FailedJoin.h"
#include "tests/support/FakeView.h"
#include "tests/support/ReferenceJoin.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/StdioFile.h"

namespace {

// The output lies on a small disk of its own, with the input. Mounting the disk needs root.
struct FullDiskCase {
    const char* name;
    size_t diskBytes;
    size_t inputBytes;
    // The disk has no room left before the join, under an empty output that brings the question;
    // otherwise the join itself fills it up.
    bool fullBeforeJoin;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

// Each input line of 8 bytes gives 9 bytes of output.
constexpr size_t kBlockBytes = CStdioFile::kBlockBytes;
// What may wait to be written, besides the block being filled.
constexpr size_t kWaitingBytes = CStdioFile::kBlockCount * kBlockBytes;
const FullDiskCase kFullDiskCases[] = {
    // A disk with room for two blocks of output, and four times the waiting blocks to write: a
    // write behind the join fails, and the join learns of it when it next wants room. The rest
    // cannot be written when the output is closed on the way out either.
    {"MidJoin", 2 * kWaitingBytes + 2 * kBlockBytes, 2 * kWaitingBytes, false},
    {"MidJoinOnADiskAlreadyFull", 2 * kWaitingBytes + kBlockBytes, 2 * kWaitingBytes, true},
    // The one block handed on fails to be written; the rest of the output is still buffered.
    {"BehindTheJoinThenAtTheFinalClose", 2 * kBlockBytes, kBlockBytes * 7 / 6, false},
    // All the output is still in the buffer at the final close.
    {"AtTheFinalClose", 64 * 1024, 40 * 1024, false},
    {"AtTheFinalCloseOnADiskAlreadyFull", 4 * kBlockBytes, 4, true},
};

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

// One failure, one report: the close on the way out meets the full disk again and says nothing.
TEST_P(FullDiskTest, ReportsTheOutputOnceAndKeepsWhatWasWritten) {
    const FullDiskCase& c = GetParam();
    TempFolder folder;
    const std::string diskPath = folder / "disk";
    SmallDisk disk(diskPath, c.diskBytes);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << disk.Refusal();

    std::string input;
    while (input.size() < c.inputBytes)
        input += "0123456\n";
    WriteFileBytes(diskPath + "/list.txt", input);
    g_droppedPaths = {diskPath + "/list.txt"};
    const std::string outputPath = diskPath + "/listJ.txt";
    FakeView view;
    view.countText = "1";
    if (c.fullBeforeJoin) {
        WriteFileBytes(outputPath, "");
        disk.FillUp();
        view.answers = {true};
    }

    const size_t threadsBefore = ThreadsOfThisProcess();
    const auto failure = FileFailureOf([&] { RunJoinCommand(view); });
    ASSERT_TRUE(failure) << "the join ended normally on a full disk";
    EXPECT_EQ(failure->m_cause, CFileException::diskFull);
    EXPECT_EQ(failure->GetErrorMessage(), "Disk full while accessing " + outputPath + ".");
    EXPECT_TRUE(view.cleanupReports.empty());
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_EQ(view.questions.size(), c.fullBeforeJoin ? 1u : 0u);
    EXPECT_EQ(OpenFilesUnder(diskPath), 0);
    EXPECT_EQ(ThreadsOfThisProcessOnceJoinedAreGone(threadsBefore), threadsBefore);

    const std::string written = ReadFileBytes(outputPath);
    const std::string expected = ReferenceJoin(input, 1);
    EXPECT_LT(written.size(), expected.size());
    EXPECT_EQ(written, expected.substr(0, written.size()));
    if (c.fullBeforeJoin)
        EXPECT_EQ(written, "");
    else
        EXPECT_GT(written.size(), 0u);
}

// The disk is mounted in a mount namespace of the test's own, so that a killed test leaves no
// mount behind: the process that started the test does not see it.
TEST(SmallDiskTest, IsNotMountedWhereTheTestsCallerIs) {
    TempFolder folder;
    const std::string diskPath = folder / "disk";
    SmallDisk disk(diskPath, 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << disk.Refusal();
    EXPECT_NE(ReadFileBytes("/proc/self/mountinfo").find(" " + diskPath + " "), std::string::npos);
    const std::string callers = "/proc/" + std::to_string(getppid()) + "/mountinfo";
    EXPECT_EQ(ReadFileBytes(callers).find(" " + diskPath + " "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Tmpfs,
                         FullDiskTest,
                         ::testing::ValuesIn(kFullDiskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A clean-up that fails in another way than the run did is shown, once: here the input is cut
// during the question, and the output, closed on the way out, finds its disk full.
TEST(FullDiskCleanupTest, AnotherFailureOfTheCleanupIsShownOnce) {
    struct CuttingView : FakeView {
        std::string inputFile;
        bool ConfirmOverwrite(const char* question, const std::string& outputName) override {
            EXPECT_EQ(truncate(inputFile.c_str(), 20000), 0);
            return FakeView::ConfirmOverwrite(question, outputName);
        }
    };
    TempFolder folder;
    const std::string diskPath = folder / "disk";
    SmallDisk disk(diskPath, 64 * 1024);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << disk.Refusal();
    // The input lies beside the disk, so that the cut makes no room on it.
    CuttingView view;
    view.inputFile = folder / "list.txt";
    WriteFileBytes(view.inputFile, std::string(40000, 'a'));
    g_droppedPaths = {diskPath + "/list.txt"};
    ASSERT_EQ(symlink(view.inputFile.c_str(), g_droppedPaths[0].c_str()), 0);
    WriteFileBytes(diskPath + "/listJ.txt", "");
    disk.FillUp();
    view.countText = "1";
    view.answers = {true};

    const auto failure = FileFailureOf([&] { RunJoinCommand(view); });
    ASSERT_TRUE(failure) << "the cut input was reported as joined";
    EXPECT_EQ(failure->GetErrorMessage(),
              "An unknown error occurred while accessing " + g_droppedPaths[0] + ".");
    EXPECT_EQ(view.cleanupReports,
              std::vector<std::string>{"Disk full while accessing " + diskPath + "/listJ.txt."});
    EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
}

// Makes every write fail once the files of this process reach a size, as a full disk does at an
// exact byte; the limit holds for the life of the object.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedSignal = signal(SIGXFSZ, SIG_IGN);
        const rlimit limit = {bytes, m_saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedSignal);
    }

  private:
    rlimit m_saved;
    sighandler_t m_savedSignal;
};

// A write that fails at any byte, with blocks of 1 to 3 bytes and 1 to 3 of them: behind the
// join, while the join waits for a free block (one block), or at the close. The failure is
// raised once, with the output's path, and the output keeps every byte before it.
TEST(WriteFailurePosixTest, IsRaisedOnceAndKeepsEveryByteBeforeIt) {
    TempFolder folder;
    const std::string input = "ab\ncd\r\nef\n\ngh\nij\nkl\nmn\r\nop\n";
    const std::string expected = ReferenceJoin(input, 2);
    WriteFileBytes(folder / "in.txt", input);
    const std::string outputPath = folder / "out.txt";
    const size_t threadsBefore = ThreadsOfThisProcess();
    // A join that hangs fails the test instead of the whole run.
    alarm(60);
    for (size_t blockBytes = 1; blockBytes <= 3; ++blockBytes) {
        for (size_t blockCount = 1; blockCount <= 3; ++blockCount) {
            for (size_t limit = 0; limit < expected.size(); ++limit) {
                SCOPED_TRACE("blocks of " + std::to_string(blockBytes) + " bytes, " +
                             std::to_string(blockCount) + " of them, writes fail at byte " +
                             std::to_string(limit));
                CStdioFile in(blockBytes, blockCount);
                CStdioFile out(blockBytes, blockCount);
                ASSERT_TRUE(in.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
                ASSERT_TRUE(
                    out.Open(outputPath.c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite));
                std::vector<std::string> failures;
                {
                    const FileSizeLimit fileSizeLimit(limit);
                    try {
                        JoinLines(in, out, 2);
                        out.Close();
                    } catch (const CFileException& error) {
                        failures.push_back(error.GetErrorMessage());
                    }
                    // The close on the way out.
                    try {
                        out.Close();
                    } catch (const CFileException& error) {
                        failures.push_back(error.GetErrorMessage());
                    }
                }
                in.Close();
                EXPECT_EQ(failures, std::vector<std::string>{"Disk full while accessing " +
                                                             outputPath + "."});
                EXPECT_EQ(ReadFileBytes(outputPath), expected.substr(0, limit));
                EXPECT_EQ(ThreadsOfThisProcessOnceJoinedAreGone(threadsBefore), threadsBefore);
            }
        }
    }
    alarm(0);
}

// Room that comes back before the close (another program freed some): the close writes every
// byte that was handed on before the failure, in order, and since it then succeeds, says nothing
// more. Had another program cut the output meanwhile, the close says so: that is another failure.
TEST(WriteFailurePosixTest, TheCloseWritesWhatIsLeftWhenItCan) {
    TempFolder folder;
    const std::string path = folder / "out.txt";
    const std::string text = "0123456789abcdefghij";
    for (const bool cut : {false, true}) {
        for (size_t blockCount = 1; blockCount <= 3; ++blockCount) {
            CStdioFile out(2, blockCount);
            ASSERT_TRUE(out.Open(path.c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite));
            size_t taken = 0;
            {
                const FileSizeLimit fileSizeLimit(5);
                const auto failure = FileFailureOf([&] {
                    for (; taken < text.size(); ++taken)
                        out.Put(text[taken]);
                });
                ASSERT_TRUE(failure) << "no write failed";
            }
            if (cut) {
                ASSERT_EQ(truncate(path.c_str(), 0), 0);
            }
            const auto failure = FileFailureOf([&] { out.Close(); });
            if (cut) {
                ASSERT_TRUE(failure) << "the cut went unnoticed";
                EXPECT_EQ(failure->m_cause, CFileException::genericException);
                continue;
            }
            EXPECT_FALSE(failure) << failure->GetErrorMessage();
            EXPECT_GE(taken, 5u);
            EXPECT_EQ(ReadFileBytes(path), text.substr(0, taken)) << blockCount << " blocks";
        }
    }
}

}  // namespace

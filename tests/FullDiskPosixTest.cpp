#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/StatusTexts.h"
#include "tests/support/FailedJoin.h"
#include "tests/support/FakeView.h"
#include "tests/support/ReferenceJoin.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempFolder.h"
#include "toolkit/StdioFile.h"
#include "toolkit/TransferThread.h"
#include "toolkit/WriteBehind.h"

namespace {

// The output lies on a small disk of its own, with the input. Mounting the disk needs root.
struct FullDiskCase {
    const char* name;
    size_t diskBytes;
    size_t inputBytes;
    // The disk has no room left before the join, under an empty output that brings the question;
    // otherwise the join itself fills it up.
    bool fullBeforeJoin;
    // A write behind the join fails and so many more blocks follow that the join has to wait
    // for room, and learns of the failure then. The rest of the output cannot be written when
    // the output is closed on the way out either: that second failure is shown at once, and the
    // first one reaches the caller. Otherwise the final close meets the failure, and raises it.
    bool failsMidJoin;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

// Each input line of 8 bytes gives 9 bytes of output.
constexpr size_t kBlockBytes = WriteBehind::kBlockBytes;
// What may wait to be written, besides the block being filled.
constexpr size_t kWaitingBytes = WriteBehind::kBlocks * kBlockBytes;
const FullDiskCase kFullDiskCases[] = {
    // A disk with room for two blocks of output, and four times the waiting blocks to write.
    {"MidJoin", 2 * kWaitingBytes + 2 * kBlockBytes, 2 * kWaitingBytes, false, true},
    {"MidJoinOnADiskAlreadyFull", 2 * kWaitingBytes + kBlockBytes, 2 * kWaitingBytes, true, true},
    // The one block handed on fails to be written; the rest of the output is still buffered.
    {"BehindTheJoinThenAtTheFinalClose", 2 * kBlockBytes, kBlockBytes * 7 / 6, false, false},
    // All the output is still in the buffer at the final close.
    {"AtTheFinalClose", 64 * 1024, 40 * 1024, false, false},
    {"AtTheFinalCloseOnADiskAlreadyFull", 4 * kBlockBytes, 4, true, false},
};

// With the helper thread, and with every transfer made by the joining thread itself, which
// writes only when no more blocks can wait: the failure reaches the caller at the same point.
class FullDiskTest : public ::testing::TestWithParam<std::tuple<FullDiskCase, bool>> {
  protected:
    void SetUp() override { TransferThread::Instance().AllowHelper(std::get<1>(GetParam())); }
    void TearDown() override { TransferThread::Instance().AllowHelper(true); }
};

TEST_P(FullDiskTest, ReportsTheOutputAndKeepsWhatWasWritten) {
    const FullDiskCase& c = std::get<0>(GetParam());
    TempFolder folder;
    const std::string diskPath = folder / "disk";
    SmallDisk disk(diskPath, c.diskBytes);
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << disk.Refusal();

    std::string input;
    while (input.size() < c.inputBytes)
        input += "0123456\n";
    WriteFileBytes(diskPath + "/list.txt", input);
    g_droppedPath = diskPath + "/list.txt";
    const std::string outputPath = diskPath + "/listJ.txt";
    FakeView view;
    view.countText = "1";
    if (c.fullBeforeJoin) {
        WriteFileBytes(outputPath, "");
        disk.FillUp();
        view.answers = {true};
    }
    const std::string fullDisk = "Disk full while accessing " + outputPath + ".";

    const size_t threadsBefore = ThreadsOfThisProcess();
    const auto failure = FileFailureOf([&] { RunJoinCommand(view); });
    ASSERT_TRUE(failure) << "the join ended normally on a full disk";
    EXPECT_EQ(failure->m_cause, CFileException::diskFull);
    EXPECT_EQ(failure->GetErrorMessage(), fullDisk);
    EXPECT_EQ(view.cleanupReports,
              c.failsMidJoin ? std::vector<std::string>{fullDisk} : std::vector<std::string>{});
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_EQ(view.questions.size(), c.fullBeforeJoin ? 1u : 0u);
    EXPECT_EQ(OpenFilesUnder(diskPath), 0);
    EXPECT_EQ(ThreadsOfThisProcess(), threadsBefore);
    CStdioFile released;
    EXPECT_TRUE(released.Open(g_droppedPath.c_str(), CStdioFile::modeRead));

    const std::string written = ReadFileBytes(outputPath);
    const std::string expected = ReferenceJoin(input, 1);
    EXPECT_LT(written.size(), expected.size());
    EXPECT_EQ(written, expected.substr(0, written.size()));
    if (c.fullBeforeJoin)
        EXPECT_EQ(written, "");
    else
        EXPECT_GT(written.size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Tmpfs,
                         FullDiskTest,
                         ::testing::Combine(::testing::ValuesIn(kFullDiskCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "" : "OnOneThread");
                         });

}  // namespace

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/StatusTexts.h"
#include "tests/support/FakeView.h"
#include "tests/support/ReferenceJoin.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempFolder.h"
#include "toolkit/StdioFile.h"

namespace {

// The descriptors of this process that lead to an entry inside `folder`.
int OpenFilesUnder(const std::string& folder) {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        if (target.compare(0, folder.size() + 1, folder + "/") == 0)
            ++count;
    }
    return count;
}

struct FullDiskCase {
    const char* name;
    size_t diskBytes;
    size_t inputBytes;
    // The disk runs full while the write buffer is written out in mid-join, and the rest of the
    // buffer cannot be written when the output is closed on the way out either.
    bool failsMidJoin;
};

void PrintTo(const FullDiskCase& c, std::ostream* os) {
    *os << c.name;
}

// Mid-join the first write of the full buffer finds less room than it needs; at the final close
// all the output is still in the buffer, and the disk holds less than that.
constexpr size_t kBufferBytes = CStdioFile::kWriteBufferSize;
const FullDiskCase kFullDiskCases[] = {
    {"MidJoin", 2 * kBufferBytes, kBufferBytes * 7 / 6, true},
    {"AtTheFinalClose", 64 * 1024, 40 * 1024, false},
};

class FullDiskTest : public ::testing::TestWithParam<FullDiskCase> {};

TEST_P(FullDiskTest, ReportsTheOutputAndKeepsWhatWasWritten) {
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
    g_droppedPath = diskPath + "/list.txt";
    const std::string outputPath = diskPath + "/listJ.txt";
    const std::string fullDisk = "Disk full while accessing " + outputPath + ".";
    FakeView view;
    view.countText = "1";

    try {
        RunJoinCommand(view);
        FAIL() << "the join ended normally on a full disk";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::diskFull);
        EXPECT_EQ(error.GetErrorMessage(), fullDisk);
    }
    EXPECT_EQ(view.cleanupReports,
              c.failsMidJoin ? std::vector<std::string>{fullDisk} : std::vector<std::string>{});
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_EQ(OpenFilesUnder(diskPath), 0);

    const std::string written = ReadFileBytes(outputPath);
    const std::string expected = ReferenceJoin(input, 1);
    EXPECT_GT(written.size(), 0u);
    EXPECT_LT(written.size(), expected.size());
    EXPECT_EQ(written, expected.substr(0, written.size()));
}

INSTANTIATE_TEST_SUITE_P(Tmpfs,
                         FullDiskTest,
                         ::testing::ValuesIn(kFullDiskCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Reading this process's own memory from address 0 fails with EIO: a real read error of the
// operating system, reached through an ordinary name.
TEST(ReadFailurePosixTest, IsReportedWithTheInputPath) {
    TempFolder folder;
    g_droppedPath = folder / "mem.txt";
    ASSERT_EQ(symlink("/proc/self/mem", g_droppedPath.c_str()), 0);
    FakeView view;
    view.countText = "2";
    try {
        RunJoinCommand(view);
        FAIL() << "reading /proc/self/mem from its start succeeded";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::genericException);
        EXPECT_EQ(error.m_osError, EIO);
        EXPECT_EQ(error.GetErrorMessage(),
                  "An unknown error occurred while accessing " + g_droppedPath + ".");
    }
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(view.cleanupReports.empty());
    EXPECT_EQ(ReadFileBytes(folder / "memJ.txt"), "");
    EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
}

// The link is what stands at the output path, so the question comes; writing through it would
// create a file somewhere else, so the output is refused instead.
TEST(OutputLinkPosixTest, ADanglingLinkIsNotWrittenThrough) {
    TempFolder folder;
    WriteFileBytes(folder / "list.txt", "a\nb\n");
    MakeFolder(folder / "elsewhere");
    const std::string target = folder / "elsewhere/target.txt";
    ASSERT_EQ(symlink(target.c_str(), (folder / "listJ.txt").c_str()), 0);
    g_droppedPath = folder / "list.txt";
    FakeView view;
    view.countText = "2";
    view.answers = {true};

    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::outputNotOpened);
    EXPECT_EQ(view.questions, std::vector<std::string>{kOverwriteQuestion});
    EXPECT_EQ(view.statusTexts, std::vector<std::string>{kStatusOutputNotOpened});
    EXPECT_FALSE(EntryExists(target));
    struct stat status;
    ASSERT_EQ(lstat((folder / "listJ.txt").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
}

TEST(OutputLinkPosixTest, ALinkToAnExistingFileIsWrittenThrough) {
    TempFolder folder;
    WriteFileBytes(folder / "list.txt", "a\nb\n");
    WriteFileBytes(folder / "target.txt", "old");
    ASSERT_EQ(symlink((folder / "target.txt").c_str(), (folder / "listJ.txt").c_str()), 0);
    g_droppedPath = folder / "list.txt";
    FakeView view;
    view.countText = "2";
    view.answers = {true};

    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    EXPECT_EQ(ReadFileBytes(folder / "target.txt"), "a,b\r\n");
}

// Other programs are kept away only by an advisory lock, so what they do to a file meanwhile
// shows when it is closed: the output must hold exactly what was written, under its path.
struct OutputChange {
    const char* name;
    void (*change)(const std::string& path, const std::string& folder);
};

void PrintTo(const OutputChange& c, std::ostream* os) {
    *os << c.name;
}

const OutputChange kOutputChanges[] = {
    {"Cut",
     [](const std::string& path, const std::string&) { ASSERT_EQ(truncate(path.c_str(), 0), 0); }},
    {"Removed",
     [](const std::string& path, const std::string&) { ASSERT_EQ(unlink(path.c_str()), 0); }},
    {"Replaced",
     [](const std::string& path, const std::string& folder) {
         WriteFileBytes(folder + "/other", "other");
         ASSERT_EQ(rename((folder + "/other").c_str(), path.c_str()), 0);
     }},
};

class ChangedOutputTest : public ::testing::TestWithParam<OutputChange> {};

TEST_P(ChangedOutputTest, FailsTheCloseWithTheOutputPath) {
    TempFolder folder;
    const std::string path = folder / "out.txt";
    CStdioFile output;
    ASSERT_TRUE(output.Open(path.c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite));
    // More than the buffer holds, so that part of it is in the file before the change.
    const std::string block(CStdioFile::kWriteBufferSize + 100, 'x');
    output.Write(block.data(), block.size());
    GetParam().change(path, folder.Path());
    output.Write("tail", 4);
    try {
        output.Close();
        FAIL() << "the change went unnoticed";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_cause, CFileException::genericException);
        EXPECT_EQ(error.GetErrorMessage(),
                  "An unknown error occurred while accessing " + path + ".");
    }
    EXPECT_FALSE(output.IsOpen());
    // What is written after a cut lands at the file's true end, never after a run of zero bytes.
    if (std::string(GetParam().name) == "Cut") {
        EXPECT_EQ(ReadFileBytes(path).find('\0'), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(ByAnotherProgram,
                         ChangedOutputTest,
                         ::testing::ValuesIn(kOutputChanges),
                         [](const auto& info) { return std::string(info.param.name); });

// An input may grow while it is read, but not shrink below what it held at the open or below
// what was read from it.
TEST(ChangedInputTest, ACutInputFailsTheCloseWithTheInputPath) {
    TempFolder folder;
    const std::string path = folder / "in.txt";
    const std::string expected = "An unknown error occurred while accessing " + path + ".";
    char block[600];
    for (const off_t cutTo : {off_t{100}, off_t{900}}) {
        WriteFileBytes(path, std::string(1000, 'a'));
        CStdioFile input;
        ASSERT_TRUE(input.Open(path.c_str(), CStdioFile::modeRead));
        ASSERT_EQ(input.Read(block, sizeof block), sizeof block);
        ASSERT_EQ(truncate(path.c_str(), cutTo), 0);
        try {
            input.Close();
            ADD_FAILURE() << "a cut to " << cutTo << " bytes went unnoticed";
        } catch (const CFileException& error) {
            EXPECT_EQ(error.m_cause, CFileException::genericException);
            EXPECT_EQ(error.GetErrorMessage(), expected);
        }
    }
    CStdioFile grown;
    ASSERT_TRUE(grown.Open(path.c_str(), CStdioFile::modeRead));
    ASSERT_EQ(grown.Read(block, sizeof block), sizeof block);
    WriteFileBytes(path, std::string(2000, 'b'));
    EXPECT_NO_THROW(grown.Close());
}

// While the question is shown the input is open but not yet read; a join of what is left after
// a cut would pass for the join of the file the user dropped.
TEST(ChangedInputTest, AnInputCutDuringTheQuestionFailsTheJoin) {
    struct CuttingView : FakeView {
        bool ConfirmOverwrite(const char* question) override {
            EXPECT_EQ(truncate(g_droppedPath.c_str(), 2), 0);
            return FakeView::ConfirmOverwrite(question);
        }
    };
    TempFolder folder;
    g_droppedPath = folder / "list.txt";
    WriteFileBytes(g_droppedPath, "a\nb\nc\n");
    WriteFileBytes(folder / "listJ.txt", "old");
    CuttingView view;
    view.countText = "1";
    view.answers = {true};
    try {
        RunJoinCommand(view);
        FAIL() << "the cut input was reported as joined";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.GetErrorMessage(),
                  "An unknown error occurred while accessing " + g_droppedPath + ".");
    }
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
}

// A working folder deeper than getcwd can tell: a relative name there has no full path that the
// 260-byte rule could check, so it is not opened.
TEST(DeepFolderPosixTest, ARelativePathThatCannotBeMadeFullIsNotOpened) {
    TempFolder folder;
    const int start = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(start, 0);
    ASSERT_EQ(chdir(folder.Path().c_str()), 0);
    const std::string step(200, 'd');
    int depth = 0;
    for (; depth < 25; ++depth) {
        if (mkdir(step.c_str(), 0755) != 0 || chdir(step.c_str()) != 0)
            break;
    }
    WriteFileBytes("list.txt", "a\nb\n");
    CStdioFile input;
    const bool opened = input.Open("list.txt", CStdioFile::modeRead);
    input.Close();
    g_droppedPath = "list.txt";
    FakeView view;
    view.countText = "2";
    const JoinOutcome outcome = RunJoinCommand(view);
    const bool outputMade = EntryExists("listJ.txt");

    // Taken apart from the bottom up with names short enough for every call.
    unlink("listJ.txt");
    unlink("list.txt");
    for (; depth > 0; --depth) {
        if (chdir("..") != 0 || rmdir(step.c_str()) != 0)
            break;
    }
    ASSERT_EQ(fchdir(start), 0);
    close(start);
    ASSERT_EQ(depth, 0) << "the deep folder was not removed";

    EXPECT_FALSE(opened);
    EXPECT_EQ(outcome, JoinOutcome::inputNotOpened);
    EXPECT_EQ(view.statusTexts, std::vector<std::string>{kStatusInputNotOpened});
    EXPECT_FALSE(outputMade);
}

}  // namespace

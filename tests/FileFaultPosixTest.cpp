#include <gtest/gtest.h>
#include <sys/mount.h>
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

// A small file system of its own, so that a join really fills a disk. Mounting needs root.
class SmallDisk {
  public:
    SmallDisk(const std::string& path, size_t bytes) : m_path(path) {
        MakeFolder(path);
        const std::string options = "size=" + std::to_string(bytes);
        m_mounted = mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) == 0;
        m_error = errno;
    }
    ~SmallDisk() {
        if (m_mounted)
            umount2(m_path.c_str(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    const char* Refusal() const { return std::strerror(m_error); }

  private:
    std::string m_path;
    bool m_mounted = false;
    int m_error = 0;
};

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

}  // namespace

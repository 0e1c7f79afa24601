#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/StatusTexts.h"
#include "tests/support/FakeView.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/FileFind.h"
#include "toolkit/files/StdioFile.h"

// What a path leads to where Linux differs from Windows: symbolic links, and relative names in a
// folder deeper than a full path can be told.
namespace {

// The link is what stands at the output path, so the question comes; writing through it would
// create a file somewhere else, so the output is refused instead.
TEST(OutputLinkPosixTest, ADanglingLinkIsNotWrittenThrough) {
    TempFolder folder;
    WriteFileBytes(folder / "list.txt", "a\nb\n");
    MakeFolder(folder / "elsewhere");
    const std::string target = folder / "elsewhere/target.txt";
    ASSERT_EQ(symlink(target.c_str(), (folder / "listJ.txt").c_str()), 0);
    g_droppedPaths = {folder / "list.txt"};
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
    g_droppedPaths = {folder / "list.txt"};
    FakeView view;
    view.countText = "2";
    view.answers = {true};

    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    EXPECT_EQ(ReadFileBytes(folder / "target.txt"), "a,b\r\n");
}

TEST(FileFindPosixTest, ALinkIsAnEntryEvenWhenDangling) {
    TempFolder folder;
    ASSERT_EQ(symlink((folder / "nowhere").c_str(), (folder / "link").c_str()), 0);
    CFileFind finder;
    EXPECT_TRUE(finder.FindFile((folder / "link").c_str()));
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
    g_droppedPaths = {"list.txt"};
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

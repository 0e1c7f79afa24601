#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/StatusTexts.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/FakeView.h"
#include "tests/support/FileHolder.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/StdioFile.h"

namespace {

// The file holder, built beside this test program; it stands for another program.
class FileHolder : public ChildProcess {
  public:
    explicit FileHolder(const std::vector<std::string>& arguments)
        : ChildProcess(ProgramFolder() + STRANDEL_FILE_HOLDER, arguments) {}
};

int OtherProgramOpens(const std::string& path) {
    return FileHolder({"open", path}).Wait();
}

// Waits until `holder` has made the file `ready`; false when it ended or took too long.
bool WaitUntilHeld(FileHolder& holder, const std::string& ready) {
    // Starting a process under an emulator can take minutes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!EntryExists(ready)) {
        if (!holder.Running() || std::chrono::steady_clock::now() > deadline)
            return EntryExists(ready);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

using file_holder::kOpened;
using file_holder::kRefused;

TEST(HeldFileTest, InputHeldByAnotherProgramIsNotJoined) {
    TempFolder folder;
    WriteFileBytes(folder / "list.txt", "a\nb\n");
    g_droppedPaths = {folder / "list.txt"};
    FakeView view;
    view.countText = "2";

    FileHolder holder({"hold", folder / "list.txt", folder / "ready", folder / "release"});
    ASSERT_TRUE(holder.Started()) << "the file holder did not start";
    ASSERT_TRUE(WaitUntilHeld(holder, folder / "ready"))
        << "the file holder did not take the file; it ended with " << holder.Wait();
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::inputNotOpened);
    EXPECT_EQ(view.statusTexts, std::vector<std::string>{kStatusInputNotOpened});
    EXPECT_FALSE(EntryExists(folder / "listJ.txt"));

    WriteFileBytes(folder / "release", "");
    EXPECT_EQ(holder.Wait(), kOpened);
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
}

// Both files as the join holds them, from its input open to its output close.
TEST(HeldFileTest, FilesOfAJoinAreClosedToOtherPrograms) {
    TempFolder folder;
    WriteFileBytes(folder / "list.txt", "a\n");
    CStdioFile input;
    CStdioFile output;
    ASSERT_TRUE(input.Open((folder / "list.txt").c_str(), CStdioFile::modeRead));
    ASSERT_TRUE(output.Open((folder / "listJ.txt").c_str(),
                            CStdioFile::modeCreate | CStdioFile::modeWrite));

    EXPECT_EQ(OtherProgramOpens(folder / "list.txt"), kRefused);
    EXPECT_EQ(OtherProgramOpens(folder / "listJ.txt"), kRefused);
    input.Close();
    output.Close();
    EXPECT_EQ(OtherProgramOpens(folder / "listJ.txt"), kOpened);
}

}  // namespace

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/StatusTexts.h"
#include "core/TextJoiner.h"
#include "tests/support/FakeView.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/StdioFile.h"

namespace {

class JoinCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        g_droppedPaths.clear();
        view.countText = "2";
    }

    // Drops `name` from the test folder with `content`.
    void DropFile(const std::string& name, const std::string& content) {
        WriteFileBytes(folder / name, content);
        g_droppedPaths = {folder / name};
    }

    TempFolder folder;
    FakeView view;
};

TEST_F(JoinCommandTest, JoinsTheDroppedFileNextToIt) {
    DropFile("list.txt", "a\nb\nc\n");
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    // Groups of two: "a" and "b" fill a group, which ends in CR LF; "c" leaves its group
    // unfinished, so its comma stays and no line end follows.
    EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), "a,b\r\nc,");
    EXPECT_EQ(view.statusTexts, std::vector<std::string>{kStatusJoined});
    EXPECT_TRUE(view.questions.empty());
    EXPECT_EQ(view.countReadLimit, 9998u);
}

TEST_F(JoinCommandTest, EmptyCountTouchesNothing) {
    DropFile("list.txt", "a\n");
    view.countText = "";
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::countMissing);
    EXPECT_EQ(view.statusTexts, std::vector<std::string>{kStatusCountMissing});
    EXPECT_FALSE(EntryExists(folder / "listJ.txt"));
}

TEST_F(JoinCommandTest, CountTextGivesTheGroupSize) {
    DropFile("list.txt", "a\nb\nc\nd\n");
    // The first run finds no output and asks nothing; each later run finds listJ.txt in place and
    // needs a yes.
    view.answers = {true, true, true};
    // Leading blanks are skipped and reading stops after the digits, so this gives 3.
    view.countText = "  3 apples";
    RunJoinCommand(view);
    EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), "a,b,c\r\nd,");
    // A negative count means no groups: every line end becomes a comma, the last one too.
    view.countText = "-2";
    RunJoinCommand(view);
    EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), "a,b,c,d,");
    // Only the first 9998 bytes count: the digit after them is cut off.
    view.countText = std::string(9998, ' ') + "1";
    // Blanks alone give no groups, as above. Had the 1 been read, each line would end in CR LF
    // instead.
    RunJoinCommand(view);
    EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), "a,b,c,d,");
}

TEST_F(JoinCommandTest, InputThatCannotBeOpenedAsksForADrop) {
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::inputNotOpened);  // nothing dropped yet
    MakeFolder(folder / "dir");
    g_droppedPaths = {folder / "dir"};
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::inputNotOpened);
    g_droppedPaths = {folder / "vanished.txt"};
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::inputNotOpened);
    EXPECT_EQ(view.statusTexts, std::vector<std::string>(3, kStatusInputNotOpened));
    EXPECT_FALSE(EntryExists(folder / "dirJ"));
    EXPECT_FALSE(EntryExists("J"));
}

TEST_F(JoinCommandTest, SecondRunAsksAndNoLeavesEverythingAsItWas) {
    DropFile("list.txt", "a\nb\n");
    ASSERT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    // New input makes a wrong overwrite visible: the output would become "x,y" instead of keeping
    // "a,b".
    WriteFileBytes(folder / "list.txt", "x\ny\n");
    view.answers = {false};
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::overwriteDeclined);
    EXPECT_EQ(view.questions, std::vector<std::string>{kOverwriteQuestion});
    // The one text comes from the first run; a declined run shows none.
    EXPECT_EQ(view.statusTexts, std::vector<std::string>{kStatusJoined});
    EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), "a,b\r\n");
}

// After Yes the output holds the new join alone, however long the file it replaces: an empty
// input leaves it empty.
TEST_F(JoinCommandTest, YesReplacesTheOutputWithTheJoinAlone) {
    const struct {
        const char* input;
        const char* output;
    } cases[] = {{"x\ny\nz\n", "x,y\r\nz,"}, {"", ""}};
    for (const auto& c : cases) {
        DropFile("list.txt", c.input);
        WriteFileBytes(folder / "listJ.txt", "an older, longer output that must go");
        view.answers = {true};
        EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
        EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), c.output);
    }
    // The view lives through both rounds, so its records add up to one question and one status
    // text for each.
    EXPECT_EQ(view.questions, std::vector<std::string>(2, kOverwriteQuestion));
    EXPECT_EQ(view.statusTexts, std::vector<std::string>(2, kStatusJoined));
}

// Yes is the answer for the file that stood under the output's name when the question was asked:
// another program's file put in its place meanwhile is asked about anew, and kept after No.
TEST_F(JoinCommandTest, AnOutputReplacedDuringTheQuestionIsAskedAboutAnew) {
    struct ReplacingView : FakeView {
        std::string output;
        std::string folder;
        bool ConfirmOverwrite(const char* question, const std::string& outputName) override {
            if (questions.empty()) {
                WriteFileBytes(folder + "/other", "another program's file");
                EXPECT_EQ(std::remove(output.c_str()), 0);
                EXPECT_EQ(std::rename((folder + "/other").c_str(), output.c_str()), 0);
            }
            return FakeView::ConfirmOverwrite(question, outputName);
        }
    } replacing;
    replacing.countText = "2";
    replacing.output = folder / "listJ.txt";
    replacing.folder = folder.Path();
    DropFile("list.txt", "a\nb\n");
    WriteFileBytes(folder / "listJ.txt", "the user's old output");
    replacing.answers = {true, false};
    EXPECT_EQ(RunJoinCommand(replacing), JoinOutcome::overwriteDeclined);
    EXPECT_EQ(replacing.questions, std::vector<std::string>(2, kOverwriteQuestion));
    EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), "another program's file");
}

TEST_F(JoinCommandTest, OutputThatCannotBeOpenedIsReportedAndLeftAlone) {
    DropFile("a.txt", "1\n");
    MakeFolder(folder / "aJ.txt");
    DropFile("b.txt", "2\n");
    WriteFileBytes(folder / "bJ.txt", "keep");
    MakeReadOnly(folder / "bJ.txt");
    view.answers = {true, true};
    g_droppedPaths = {folder / "a.txt"};
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::outputNotOpened);
    g_droppedPaths = {folder / "b.txt"};
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::outputNotOpened);
    EXPECT_EQ(view.questions.size(), 2u);
    EXPECT_EQ(view.statusTexts, std::vector<std::string>(2, kStatusOutputNotOpened));
    EXPECT_EQ(ReadFileBytes(folder / "bJ.txt"), "keep");
}

// From nothing to all of it, along the way too, against the size of the input.
TEST_F(JoinCommandTest, TellsTheViewHowMuchOfTheInputHasBeenRead) {
    std::string input;
    while (input.size() < 3 * kJoinBlockSize)
        input += "a line of the input\n";
    DropFile("list.txt", input);
    ASSERT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    // A first report of 0 and one for each of at least three blocks make four.
    ASSERT_GE(view.progress.size(), 4u);
    EXPECT_EQ(view.progress.front().first, 0u);
    EXPECT_EQ(view.progress.back().first, input.size());
    for (size_t i = 0; i < view.progress.size(); ++i) {
        EXPECT_EQ(view.progress[i].second, input.size());
        // The first report has none before it, and i - 1 would wrap around at 0.
        if (i > 0) {
            EXPECT_GE(view.progress[i].first, view.progress[i - 1].first);
        }
    }
}

// Stopped before the first block or in the middle, after output was written: whether the output
// was new or replaced after Yes, none of it is left, and the input is as it was.
TEST_F(JoinCommandTest, AStopRemovesTheOutputOfThisRunAndNothingElse) {
    std::string input;
    while (input.size() < 6 * kJoinBlockSize)
        input += "a line of the input\n";
    const struct {
        uint64_t stopOnceRead;
        bool outputThereBefore;
    } cases[] = {{0, false}, {4 * kJoinBlockSize, false}, {4 * kJoinBlockSize, true}};
    for (const auto& c : cases) {
        DropFile("list.txt", input);
        if (c.outputThereBefore)
            WriteFileBytes(folder / "listJ.txt", "older output");
        view = FakeView();
        view.countText = "2";
        view.answers = {true};
        view.stopOnceRead = c.stopOnceRead;
        EXPECT_EQ(RunJoinCommand(view), JoinOutcome::stopped) << c.stopOnceRead;
        EXPECT_EQ(view.statusTexts, std::vector<std::string>{kStatusStopped});
        EXPECT_GE(view.progress.back().first, c.stopOnceRead);
        EXPECT_LT(view.progress.back().first, input.size());
        EXPECT_FALSE(EntryExists(folder / "listJ.txt"));
        EXPECT_EQ(ReadFileBytes(folder / "list.txt"), input);
        EXPECT_TRUE(view.cleanupReports.empty());
    }
    // Nothing is held open: the next run makes the output anew, without a question.
    view = FakeView();
    view.countText = "2";
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    EXPECT_TRUE(view.questions.empty());
}

TEST_F(JoinCommandTest, LeavesNoFileOpenAfterAnyRun) {
    DropFile("list.txt", "a\n");
    // The first run creates the output without asking, so the no goes to the second run and the
    // yes to the third.
    view.answers = {false, true};
    RunJoinCommand(view);
    RunJoinCommand(view);  // declined
    RunJoinCommand(view);
    // Files held open would refuse these exclusive opens.
    CStdioFile input;
    CStdioFile output;
    EXPECT_TRUE(input.Open((folder / "list.txt").c_str(), CStdioFile::modeRead));
    EXPECT_TRUE(output.Open((folder / "listJ.txt").c_str(), CStdioFile::modeRead));
}

TEST_F(JoinCommandTest, ADropKeepsEveryPathInOrderAndSaysHowManyThereAre) {
    TakeDroppedFiles({{std::string(300, 'p') + "\\list.txt"}}, view);
    EXPECT_EQ(g_droppedPaths, std::vector<std::string>{std::string(300, 'p') + "\\list.txt"});
    TakeDroppedFiles({{"C:\\b.txt", "C:\\a.txt", "C:\\c"}}, view);
    EXPECT_EQ(g_droppedPaths, (std::vector<std::string>{"C:\\b.txt", "C:\\a.txt", "C:\\c"}));
    TakeDroppedFiles({{"C:\\other.txt"}}, view);
    EXPECT_EQ(g_droppedPaths, std::vector<std::string>{"C:\\other.txt"});
    EXPECT_EQ(view.statusTexts,
              (std::vector<std::string>{kStatusFileDropped, "3 個のファイルがドロップされました。",
                                        kStatusFileDropped}));
}

// The path ends at its first zero byte, as the system reads it: what follows must not shape the
// output's name, which here would be the input's own.
TEST_F(JoinCommandTest, ADroppedPathEndsAtItsFirstZeroByte) {
    WriteFileBytes(folder / "list.txt", "a\nb\n");
    TakeDroppedFiles({{folder / "list.txt" + std::string("\0.bak", 5)}}, view);
    EXPECT_EQ(g_droppedPaths, std::vector<std::string>{folder / "list.txt"});
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    EXPECT_EQ(ReadFileBytes(folder / "listJ.txt"), "a,b\r\n");
}

// A name that cannot be held would name another file; the older drop is not joined in its place
// either.
TEST_F(JoinCommandTest, ADropWithANameThatCannotBeHeldLeavesNoInput) {
    DropFile("list.txt", "a\nb\n");
    TakeDroppedFiles({{folder / "list.txt", "t?t.txt"}, false}, view);
    EXPECT_TRUE(g_droppedPaths.empty());
    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::inputNotOpened);
    EXPECT_EQ(view.statusTexts,
              (std::vector<std::string>{kStatusNameNotHeld, kStatusInputNotOpened}));
    EXPECT_FALSE(EntryExists(folder / "listJ.txt"));
}

// Each file as one file is joined alone, in the order of the drop; one that is not joined (No, a
// folder) is counted, and the question names the output it asks about.
TEST_F(JoinCommandTest, JoinsEveryDroppedFileInTurnAndCountsThoseNotJoined) {
    WriteFileBytes(folder / "a.txt", "1\n2\n");
    WriteFileBytes(folder / "b.txt", "3\n4\n");
    WriteFileBytes(folder / "bJ.txt", "keep");
    MakeFolder(folder / "dir");
    WriteFileBytes(folder / "c.txt", "5\n6\n");
    WriteFileBytes(folder / "cJ.txt", "replace");
    g_droppedPaths = {folder / "a.txt", folder / "b.txt", folder / "dir", folder / "c.txt"};
    view.answers = {false, true};

    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::joined);
    EXPECT_EQ(ReadFileBytes(folder / "aJ.txt"), "1,2\r\n");
    EXPECT_EQ(ReadFileBytes(folder / "bJ.txt"), "keep");
    EXPECT_FALSE(EntryExists(folder / "dirJ"));
    EXPECT_EQ(ReadFileBytes(folder / "cJ.txt"), "5,6\r\n");
    EXPECT_EQ(view.questions, (std::vector<std::string>{"ファイル「bJ.txt」を上書きします。",
                                                        "ファイル「cJ.txt」を上書きします。"}));
    EXPECT_EQ(view.statusTexts,
              std::vector<std::string>{"4 個のファイルのうち 2 個の連結が終わりました。"});
}

// Stop ends the whole run: the file being joined leaves no output, whatever its name (é in
// UTF-8), the files after it are not joined, and those before it stay joined.
TEST_F(JoinCommandTest, StopEndsTheRunOfSeveralFilesAtTheFileBeingJoined) {
    WriteFileBytes(folder / "a.txt", "1\n2\n");
    WriteFileBytes(folder / "caf\xC3\xA9.txt", std::string(100, 'b') + "\n");
    WriteFileBytes(folder / "c.txt", "5\n6\n");
    g_droppedPaths = {folder / "a.txt", folder / "caf\xC3\xA9.txt", folder / "c.txt"};
    view.stopOnceRead = 50;

    EXPECT_EQ(RunJoinCommand(view), JoinOutcome::stopped);
    EXPECT_EQ(ReadFileBytes(folder / "aJ.txt"), "1,2\r\n");
    EXPECT_FALSE(EntryExists(folder / "caf\xC3\xA9J.txt"));
    EXPECT_FALSE(EntryExists(folder / "cJ.txt"));
    EXPECT_EQ(view.statusTexts, std::vector<std::string>{kStatusStopped});
}

// A view whose progress report fails, as a read would, as soon as the second join starts.
class FailingView : public FakeView {
  public:
    bool ShowProgress(uint64_t bytesRead, uint64_t totalBytes) override {
        if (bytesRead == 0 && ++m_joinsStarted == 2)
            throw CFileException(CFileException::genericException, 5, "b.txt");
        return FakeView::ShowProgress(bytesRead, totalBytes);
    }

  private:
    int m_joinsStarted = 0;
};

TEST_F(JoinCommandTest, AFailureEndsTheRunAtItsFileAndTheCountOfThoseJoinedIsShown) {
    FailingView failing;
    failing.countText = "2";
    WriteFileBytes(folder / "a.txt", "1\n2\n");
    WriteFileBytes(folder / "b.txt", "3\n4\n");
    WriteFileBytes(folder / "c.txt", "5\n6\n");
    g_droppedPaths = {folder / "a.txt", folder / "b.txt", folder / "c.txt"};

    EXPECT_THROW(RunJoinCommand(failing), CFileException);
    EXPECT_EQ(ReadFileBytes(folder / "aJ.txt"), "1,2\r\n");
    EXPECT_FALSE(EntryExists(folder / "cJ.txt"));
    EXPECT_EQ(failing.statusTexts,
              std::vector<std::string>{"3 個のファイルのうち 1 個の連結が終わりました。"});
}

TEST(StatusTextTest, TextsAreStoredInTheProgramsCodePage) {
#ifdef _WIN32
    // EXPECT_STREQ compares the bytes, not the pointers. Written as escapes, they do not depend on
    // the encoding in which the compiler reads this source.
    EXPECT_STREQ(kStatusJoined,
                 "\x98\x41\x8C\x8B\x82\xAA\x8F\x49\x82\xED\x82\xE8\x82\xDC\x82\xB5"
                 "\x82\xBD\x81\x42");
    EXPECT_STREQ(kOverwriteQuestion,
                 "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x8F\xE3\x8F\x91"
                 "\x82\xAB\x82\xB5\x82\xDC\x82\xB7\x81\x42");
#else
    EXPECT_STREQ(kStatusJoined,
                 "\xE9\x80\xA3\xE7\xB5\x90\xE3\x81\x8C\xE7\xB5\x82\xE3\x82\x8F"
                 "\xE3\x82\x8A\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F\xE3\x80\x82");
#endif
}

}  // namespace

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "core/TextJoiner.h"
#include "tests/support/FailedJoin.h"
#include "tests/support/FakeView.h"
#include "tests/support/MemoryStreams.h"
#include "tests/support/ReferenceJoin.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/NativeFile.h"
#include "toolkit/files/StdioFile.h"

namespace {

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
    // The file written lives on under another name, whole: only the path shows the change.
    {"MovedAwayAndReplaced",
     [](const std::string& path, const std::string& folder) {
         ASSERT_EQ(rename(path.c_str(), (folder + "/moved").c_str()), 0);
         WriteFileBytes(path, "other");
     }},
};

class ChangedOutputTest : public ::testing::TestWithParam<OutputChange> {};

TEST_P(ChangedOutputTest, FailsTheCloseWithTheOutputPath) {
    TempFolder folder;
    const std::string path = folder / "out.txt";
    // One block: once the next one is asked for, the block before it is in the file.
    CStdioFile output(4096, 1);
    ASSERT_TRUE(output.Open(path.c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite));
    const std::string block(4096 + 100, 'x');
    output.Write(block.data(), block.size());
    GetParam().change(path, folder.Path());
    output.Write("tail", 4);

    const auto failure = FileFailureOf([&] { output.Close(); });
    ASSERT_TRUE(failure) << "the change went unnoticed";
    EXPECT_EQ(failure->m_cause, CFileException::genericException);
    EXPECT_EQ(failure->m_osError, native_file::kErrorChangedMeanwhile);
    EXPECT_EQ(failure->GetErrorMessage(),
              "An unknown error occurred while accessing " + path + ".");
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

// A read that meets the end of the input before the size it had at the open means that another
// program cut it meanwhile, if only for a moment, as an editor does that empties a file and
// writes it anew: what was read is no longer the file that was dropped. Reported once, with the
// input's path.
TEST(ChangedInputTest, AReadThatEndsEarlyFailsWithTheInputPath) {
    TempFolder folder;
    const std::string path = folder / "in.txt";
    const std::string content = "0123456789\n0123456789\n";
    for (const size_t blocksRead : {0, 2}) {
        for (const bool writtenBack : {false, true}) {
            WriteFileBytes(path, content);
            // One block of 3 bytes: nothing is read before it is asked for.
            CStdioFile input(3, 1);
            ASSERT_TRUE(input.Open(path.c_str(), CStdioFile::modeRead));
            MemorySink joined;
            const auto failure = FileFailureOf([&] {
                const char* data = nullptr;
                for (size_t i = 0; i < blocksRead; ++i)
                    ASSERT_EQ(input.ReadInPlace(3, data), 3u);
                ASSERT_EQ(truncate(path.c_str(), 0), 0);
                JoinLines(input, joined, 1);
                if (writtenBack)
                    WriteFileBytes(path, content);
                input.Close();
            });
            ASSERT_TRUE(failure) << "a cut after " << blocksRead << " blocks went unnoticed"
                                 << (writtenBack ? ", the input written back" : "");
            EXPECT_EQ(failure->m_cause, CFileException::genericException);
            EXPECT_EQ(failure->m_osError, native_file::kErrorChangedMeanwhile);
            EXPECT_EQ(failure->GetErrorMessage(),
                      "An unknown error occurred while accessing " + path + ".");
            EXPECT_NO_THROW(input.Close());
        }
    }
}

// Another program that writes to the input while it is open, be it a rewrite of the same size
// (an editor saving over it) or a growth (a logger), leaves a join of two texts, or of part of
// one: it fails at the close with the input's path. The time of the last change tells it, and a
// rewrite that puts the old modification time back still changes the time of the status.
TEST(ChangedInputTest, AWriteWhileOpenFailsTheCloseWithTheInputPath) {
    const struct {
        const char* name;
        void (*change)(const std::string& path);
    } cases[] = {
        {"RewrittenSameSize",
         [](const std::string& path) { WriteFileBytes(path, "x\ny\n\x1a tail\n"); }},
        {"RewrittenWithItsOldTime",
         [](const std::string& path) {
             struct stat before;
             ASSERT_EQ(stat(path.c_str(), &before), 0);
             WriteFileBytes(path, "x\ny\n\x1a tail\n");
             const timespec times[2] = {before.st_atim, before.st_mtim};
             ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
         }},
        {"Grown", [](const std::string& path) { WriteFileBytes(path, "a\nb\nc\n"); }},
        {"CutAfterTheEndOfText",
         [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 2), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const std::string path = folder / "in.txt";
        WriteFileBytes(path, "a\nb\n\x1a tail\n");
        CStdioFile input;
        ASSERT_TRUE(input.Open(path.c_str(), CStdioFile::modeRead));
        MemorySink joined;
        JoinLines(input, joined, 1);
        c.change(path);
        const auto failure = FileFailureOf([&] { input.Close(); });
        ASSERT_TRUE(failure) << "the change went unnoticed";
        EXPECT_EQ(failure->m_cause, CFileException::genericException);
        EXPECT_EQ(failure->m_osError, native_file::kErrorChangedMeanwhile);
        EXPECT_EQ(failure->GetErrorMessage(),
                  "An unknown error occurred while accessing " + path + ".");
        EXPECT_FALSE(input.IsOpen());
    }
}

// Reading the input too, as another program may, changes nothing in it.
TEST(ChangedInputTest, AnInputThatOthersOnlyReadPasses) {
    TempFolder folder;
    const std::string path = folder / "in.txt";
    WriteFileBytes(path, "a\nb\n");
    CStdioFile input;
    ASSERT_TRUE(input.Open(path.c_str(), CStdioFile::modeRead));
    MemorySink joined;
    JoinLines(input, joined, 1);
    EXPECT_EQ(ReadFileBytes(path), "a\nb\n");
    EXPECT_NO_THROW(input.Close());
    EXPECT_EQ(joined.Bytes(), "a\r\nb\r\n");
}

// While the question is shown the input is open but not yet read; a join of what is left after
// a cut would pass for the join of the file the user dropped.
TEST(ChangedInputTest, AnInputCutDuringTheQuestionFailsTheJoin) {
    struct CuttingView : FakeView {
        bool ConfirmOverwrite(const char* question, const std::string& outputName) override {
            EXPECT_EQ(truncate(g_droppedPaths[0].c_str(), 2), 0);
            return FakeView::ConfirmOverwrite(question, outputName);
        }
    };
    TempFolder folder;
    g_droppedPaths = {folder / "list.txt"};
    WriteFileBytes(g_droppedPaths[0], "a\nb\nc\n");
    WriteFileBytes(folder / "listJ.txt", "old");
    CuttingView view;
    view.countText = "1";
    view.answers = {true};

    const auto failure = FileFailureOf([&] { RunJoinCommand(view); });
    ASSERT_TRUE(failure) << "the cut input was reported as joined";
    EXPECT_EQ(failure->GetErrorMessage(),
              "An unknown error occurred while accessing " + g_droppedPaths[0] + ".");
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_TRUE(view.cleanupReports.empty());
    EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
}

// A link put under the output's name while the question waits would have the join replace a
// file elsewhere that the user never named: it is asked about anew. Writing through a link that
// stood there when asked stays as it is, as with cp.
TEST(ChangedOutputEntryTest, ALinkPutInPlaceDuringTheQuestionIsAskedAboutAnew) {
    struct LinkingView : FakeView {
        std::string output;
        std::string elsewhere;
        bool ConfirmOverwrite(const char* question, const std::string& outputName) override {
            if (questions.empty()) {
                EXPECT_EQ(unlink(output.c_str()), 0);
                EXPECT_EQ(symlink(elsewhere.c_str(), output.c_str()), 0);
            }
            return FakeView::ConfirmOverwrite(question, outputName);
        }
    };
    for (const bool secondAnswer : {false, true}) {
        TempFolder folder;
        g_droppedPaths = {folder / "list.txt"};
        WriteFileBytes(g_droppedPaths[0], "a\nb\n");
        WriteFileBytes(folder / "listJ.txt", "old");
        WriteFileBytes(folder / "elsewhere.txt", "a file elsewhere");
        LinkingView view;
        view.output = folder / "listJ.txt";
        view.elsewhere = folder / "elsewhere.txt";
        view.countText = "2";
        view.answers = {true, secondAnswer};
        EXPECT_EQ(RunJoinCommand(view),
                  secondAnswer ? JoinOutcome::joined : JoinOutcome::overwriteDeclined);
        EXPECT_EQ(view.questions.size(), 2u);
        EXPECT_EQ(ReadFileBytes(folder / "elsewhere.txt"),
                  secondAnswer ? "a,b\r\n" : "a file elsewhere");
    }
}

}  // namespace

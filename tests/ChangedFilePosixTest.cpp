#include <gtest/gtest.h>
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

// Nothing is lost when the input grows while it is read, nor when it is removed or cut once the
// join has taken all it needs: the join is that of the file that was dropped.
TEST(ChangedInputTest, ChangesThatLoseNothingPass) {
    const struct {
        const char* name;
        std::string content;
        void (*beforeJoin)(const std::string& path);
        void (*afterJoin)(const std::string& path);
        std::string joined;
    } cases[] = {
        {"Grown", "a\nb\n", [](const std::string& path) { WriteFileBytes(path, "a\nb\nc\n"); },
         [](const std::string&) {}, "a\r\nb\r\nc\r\n"},
        {"RemovedWhenRead", "a\nb\n", [](const std::string&) {},
         [](const std::string& path) { ASSERT_EQ(unlink(path.c_str()), 0); }, "a\r\nb\r\n"},
        {"CutAfterTheEndOfText", "a\n\x1a tail\n", [](const std::string&) {},
         [](const std::string& path) { ASSERT_EQ(truncate(path.c_str(), 0), 0); }, "a\r\n"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        const std::string path = folder / "in.txt";
        WriteFileBytes(path, c.content);
        CStdioFile input;
        ASSERT_TRUE(input.Open(path.c_str(), CStdioFile::modeRead));
        c.beforeJoin(path);
        MemorySink joined;
        EXPECT_NO_THROW({
            JoinLines(input, joined, 1);
            c.afterJoin(path);
            input.Close();
        }) << c.name;
        EXPECT_EQ(joined.Bytes(), c.joined) << c.name;
    }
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

}  // namespace

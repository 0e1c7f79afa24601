#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "tests/support/FailedJoin.h"
#include "tests/support/FakeView.h"
#include "tests/support/TempFolder.h"
#include "toolkit/StdioFile.h"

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

    const auto failure = FileFailureOf([&] { output.Close(); });
    ASSERT_TRUE(failure) << "the change went unnoticed";
    EXPECT_EQ(failure->m_cause, CFileException::genericException);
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
        const auto failure = FileFailureOf([&] { input.Close(); });
        ASSERT_TRUE(failure) << "a cut to " << cutTo << " bytes went unnoticed";
        EXPECT_EQ(failure->m_cause, CFileException::genericException);
        EXPECT_EQ(failure->GetErrorMessage(), expected);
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

    const auto failure = FileFailureOf([&] { RunJoinCommand(view); });
    ASSERT_TRUE(failure) << "the cut input was reported as joined";
    EXPECT_EQ(failure->GetErrorMessage(),
              "An unknown error occurred while accessing " + g_droppedPath + ".");
    EXPECT_TRUE(view.statusTexts.empty());
    EXPECT_EQ(OpenFilesUnder(folder.Path()), 0);
}

}  // namespace

/*
 * Runs CStdioFile on real files in a temporary folder: which paths Open takes or refuses, and
 * whether the bytes read and written are the right ones in the right order. The larger tests send
 * a file through JoinLines by way of JoinFile and compare the result with ReferenceJoin, some with
 * blocks so small that each edge is met. An output is compared after its Close, since the last
 * bytes may wait in a block until then. The tests at the end check error messages and CFileFind.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>

#include "core/TextJoiner.h"
#include "tests/support/ReferenceJoin.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/Exceptions.h"
#include "toolkit/files/FileFind.h"
#include "toolkit/files/StdioFile.h"

namespace {

constexpr unsigned kCreateForWriting = CStdioFile::modeCreate | CStdioFile::modeWrite;

// Everything the file hands out, up to its end.
std::string ReadToEnd(CStdioFile& file) {
    std::string bytes;
    const char* data = nullptr;
    // A size of 0 is the end of the file and ends the loop. The bytes are copied before the next
    // call, so nothing here relies on the pointer staying good after it.
    while (const size_t size = file.ReadInPlace(SIZE_MAX, data))
        bytes.append(data, size);
    return bytes;
}

// Joins the file at `inputPath` into the one at `outputPath` as the join command does, both
// files moving blocks of `blockBytes`, the output keeping `blockCount` of them in flight.
void JoinFile(const std::string& inputPath,
              const std::string& outputPath,
              int32_t groupSize,
              size_t blockBytes = CStdioFile::kBlockBytes,
              size_t blockCount = CStdioFile::kBlockCount,
              size_t takeBytes = kJoinBlockSize) {
    CStdioFile input(blockBytes, blockCount);
    CStdioFile output(blockBytes, blockCount);
    // A failed ASSERT returns from this helper alone, so the caller still goes on to compare
    // whatever the output file holds.
    ASSERT_TRUE(input.Open(inputPath.c_str(), CStdioFile::modeRead));
    ASSERT_TRUE(output.Open(outputPath.c_str(), kCreateForWriting));
    JoinLines(input, output, groupSize, takeBytes);
    input.Close();
    output.Close();
}

TEST(StdioFileTest, InputOpenRefusesWhatCannotBeRead) {
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "abc");
    MakeFolder(folder / "sub");
    CStdioFile file;
    EXPECT_FALSE(file.Open("", CStdioFile::modeRead));
    EXPECT_FALSE(file.Open((folder / "missing.txt").c_str(), CStdioFile::modeRead));
    EXPECT_FALSE(file.Open((folder / "sub").c_str(), CStdioFile::modeRead));
    // The refused opens leave the same object closed and fit for the good open that follows.
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
    EXPECT_EQ(ReadToEnd(file), "abc");
    const char* data = nullptr;
    EXPECT_EQ(file.ReadInPlace(16, data), 0u) << "the end comes again";
}

TEST(StdioFileTest, PathsOf260BytesOrMoreAreRefused) {
    TempFolder folder;
    const std::string prefix = folder / "";
    // Sizes are unsigned, so a prefix longer than 259 would make the subtraction below wrap round.
    // A prefix of 20 bytes gets 239 letters to make 259, and 240 to make 260.
    ASSERT_LT(prefix.size(), 200u);
    const std::string fits = prefix + std::string(259 - prefix.size(), 'a');
    const std::string tooLong = prefix + std::string(260 - prefix.size(), 'b');
    CStdioFile file;
    ASSERT_TRUE(file.Open(fits.c_str(), kCreateForWriting)) << fits.size();
    file.Close();
    EXPECT_TRUE(file.Open(fits.c_str(), CStdioFile::modeRead));
    file.Close();
    EXPECT_FALSE(file.Open(tooLong.c_str(), kCreateForWriting));
    EXPECT_FALSE(EntryExists(tooLong));
}

TEST(StdioFileTest, OutputOpenEmptiesAnExistingFileAndCloseWritesTheBuffer) {
    TempFolder folder;
    const std::string path = folder / "out.txt";
    WriteFileBytes(path, "old content");
    CStdioFile file;
    ASSERT_TRUE(file.Open(path.c_str(), kCreateForWriting));
    // Closed without a write, the file is empty already: the open empties it, not the first write.
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), "");
    ASSERT_TRUE(file.Open(path.c_str(), kCreateForWriting));
    // With 17 bytes more than all blocks together hold, the write has to use a block again after
    // its bytes went out. The short pieces before and after it show that the order is kept.
    const std::string big(CStdioFile::kBlockBytes * CStdioFile::kBlockCount + 17, 'x');
    file.Write("head", 4);
    file.Write(big.data(), big.size());
    file.Put('!');
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(ReadFileBytes(path), "head" + big + "!");
    file.Close();  // closing a closed file does nothing
}

// Without a question only a new file is made: whatever stands under the path stays as it was.
TEST(StdioFileTest, CreateNewLeavesEveryExistingEntryAlone) {
    TempFolder folder;
    constexpr unsigned kCreateNew = CStdioFile::modeCreateNew | CStdioFile::modeWrite;
    WriteFileBytes(folder / "old.txt", "theirs");
    MakeFolder(folder / "dir");
    CStdioFile file;
    EXPECT_FALSE(file.Open((folder / "old.txt").c_str(), kCreateNew));
    EXPECT_FALSE(file.Open((folder / "dir").c_str(), kCreateNew));
    EXPECT_EQ(ReadFileBytes(folder / "old.txt"), "theirs");
    ASSERT_TRUE(file.Open((folder / "new.txt").c_str(), kCreateNew));
    file.Write("mine", 4);
    file.Close();
    EXPECT_EQ(ReadFileBytes(folder / "new.txt"), "mine");
}

TEST(StdioFileTest, OutputOpenRefusesFolderAndReadOnlyFile) {
    TempFolder folder;
    MakeFolder(folder / "dir");
    WriteFileBytes(folder / "ro.txt", "keep");
    MakeReadOnly(folder / "ro.txt");
    CStdioFile file;
    EXPECT_FALSE(file.Open((folder / "dir").c_str(), kCreateForWriting));
    EXPECT_FALSE(file.Open((folder / "ro.txt").c_str(), kCreateForWriting));
    // A file in a missing folder. The substr cuts off the temporary folder's own path: with
    // /tmp/t, /tmp/t/x leaves /x, and the name tried ends in no-such-folder/x.
    EXPECT_FALSE(
        file.Open((folder / "no-such-folder" + (folder / "x").substr(folder.Path().size())).c_str(),
                  kCreateForWriting));
    EXPECT_EQ(ReadFileBytes(folder / "ro.txt"), "keep");
}

// Blocks of 1 to 3 bytes, 1 to 3 of them in flight, put every turn of reading and writing behind
// under test: the writer waiting for a block or every block full, a line end or a CR LF across
// blocks, and a join that takes less than a block at a time. An input that stops at its
// end-of-text byte is read only that far, and that is no cut.
TEST(StdioFileTest, JoinsThroughTinyBlocksLikeTheReference) {
    TempFolder folder;
    std::string manyLines;
    // The factor makes lines of different lengths (0, 7919, 15838), so their ends fall at changing
    // places in a block.
    for (int i = 0; manyLines.size() < 3000; ++i)
        manyLines += std::to_string(i * 7919) + (i % 5 == 0 ? "\r\n" : "\n");
    const std::string inputs[] = {
        "ab\r\ncd\n\ne\rf\r\n\x95\x5C,g\r",
        "a\nb\x1a"
        "c\nd\n",
        "",
        manyLines,
    };
    for (const std::string& input : inputs) {
        WriteFileBytes(folder / "in.txt", input);
        // Each input makes 27 joins into the same out.txt, so an open that failed to empty the
        // file could leave the tail of a longer result behind.
        for (size_t blockBytes = 1; blockBytes <= 3; ++blockBytes) {
            for (size_t blockCount = 1; blockCount <= 3; ++blockCount) {
                for (const size_t takeBytes : {size_t{1}, size_t{2}, kJoinBlockSize}) {
                    JoinFile(folder / "in.txt", folder / "out.txt", 2, blockBytes, blockCount,
                             takeBytes);
                    EXPECT_EQ(ReadFileBytes(folder / "out.txt"), ReferenceJoin(input, 2))
                        << "blocks of " << blockBytes << " bytes, " << blockCount
                        << " of them, taken " << takeBytes << " at a time";
                }
            }
        }
    }
}

TEST(StdioFileTest, AFileOpenedAgainReadsItsNewFileFromTheStart) {
    TempFolder folder;
    WriteFileBytes(folder / "first.txt", "abcdef");
    WriteFileBytes(folder / "second.txt", "uvwxyz");
    CStdioFile file(2);
    ASSERT_TRUE(file.Open((folder / "first.txt").c_str(), CStdioFile::modeRead));
    const char* data = nullptr;
    ASSERT_EQ(file.ReadInPlace(1, data), 1u);
    // Half of the first file's block is still unread when the file is opened again.
    ASSERT_TRUE(file.Open((folder / "second.txt").c_str(), CStdioFile::modeRead));
    // With blocks of 2 bytes and one byte taken, the b of the first file is left over; if it were
    // kept, this would read buvwxyz.
    EXPECT_EQ(ReadToEnd(file), "uvwxyz");
}

// A file written has a thread of its own, a file read is read on its caller's thread: two joins
// at once share nothing.
TEST(StdioFileTest, TwoThreadsOpenReadAndCloseFilesAtOnce) {
    TempFolder folder;
    std::string input;
    for (int i = 0; input.size() < 100000; ++i)
        input += std::to_string(i) + (i % 7 == 0 ? "\r\n" : "\n");
    const std::string expected = ReferenceJoin(input, 3);
    // Each thread writes its own element, and the test reads both after the threads are joined, so
    // no lock is needed.
    bool same[2] = {true, true};
    auto joinAgainAndAgain = [&](int id) {
        const std::string name = std::to_string(id);
        WriteFileBytes(folder / (name + ".txt"), input);
        for (int round = 0; round < 30; ++round) {
            // The input of some 100000 bytes takes about 25 blocks of 4096, so two blocks in
            // flight are used over and over in each round.
            JoinFile(folder / (name + ".txt"), folder / (name + "J.txt"), 3, 4096, 2);
            same[id] = same[id] && ReadFileBytes(folder / (name + "J.txt")) == expected;
        }
    };
    std::thread first(joinAgainAndAgain, 0);
    std::thread second(joinAgainAndAgain, 1);
    first.join();
    second.join();
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}

TEST(StdioFileTest, AFileOpenHereCannotBeOpenedAgain) {
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "abc");
    CStdioFile first;
    CStdioFile second;
    ASSERT_TRUE(first.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
    // The refusal holds even though both opens are for reading, and it ends when the first file is
    // closed.
    EXPECT_FALSE(second.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
    first.Close();
    EXPECT_TRUE(second.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
}

TEST(StdioFileTest, ErrorsCarryCauseAndFullPath) {
    // The cause picks the sentence and the path completes it; the system's error number, 5 here
    // and 112 below, does not show in the message.
    const CFileException readError(CFileException::genericException, 5, "C:\\data\\list.txt");
    EXPECT_EQ(readError.GetErrorMessage(),
              "An unknown error occurred while accessing C:\\data\\list.txt.");
    const CFileException writeError(CFileException::diskFull, 112, "C:\\data\\listJ.txt");
    EXPECT_EQ(writeError.GetErrorMessage(), "Disk full while accessing C:\\data\\listJ.txt.");
    EXPECT_EQ(CMemoryException().GetErrorMessage(), "Out of memory.");
}

TEST(StdioFileTest, GivesTheFullPathOfARelativeName) {
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "");
    CurrentFolder inFolder(folder.Path());
    CStdioFile file;
    ASSERT_TRUE(file.Open("in.txt", CStdioFile::modeRead));
    EXPECT_EQ(file.GetFilePath(), folder / "in.txt");
}

TEST(FileFindTest, FindsExactlyTheEntryUnderAPath) {
    TempFolder folder;
    WriteFileBytes(folder / "a.txt", "");
    MakeFolder(folder / "dir");
    CFileFind finder;
    EXPECT_TRUE(finder.FindFile((folder / "a.txt").c_str()));
    EXPECT_TRUE(finder.FindFile((folder / "dir").c_str()));
    EXPECT_FALSE(finder.FindFile((folder / "b.txt").c_str()));
    // The file a.txt would match this pattern and the next, so a false answer shows that * and ?
    // are not taken as wildcards.
    EXPECT_FALSE(finder.FindFile((folder / "*.txt").c_str()));
    EXPECT_FALSE(finder.FindFile((folder / "?.txt").c_str()));
    EXPECT_FALSE(finder.FindFile(""));
    // A name too long to exist gives a plain no, just as a missing one does.
    EXPECT_FALSE(finder.FindFile((folder / std::string(300, 'x')).c_str()));
}

}  // namespace

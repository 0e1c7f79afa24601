#include <gtest/gtest.h>

#include <string>

#include "tests/support/TempFolder.h"
#include "toolkit/Exceptions.h"
#include "toolkit/FileFind.h"
#include "toolkit/StdioFile.h"

namespace {

constexpr unsigned kCreateForWriting = CStdioFile::modeCreate | CStdioFile::modeWrite;

TEST(StdioFileTest, InputOpenRefusesWhatCannotBeRead) {
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "abc");
    MakeFolder(folder / "sub");
    CStdioFile file;
    EXPECT_FALSE(file.Open("", CStdioFile::modeRead));
    EXPECT_FALSE(file.Open((folder / "missing.txt").c_str(), CStdioFile::modeRead));
    EXPECT_FALSE(file.Open((folder / "sub").c_str(), CStdioFile::modeRead));
    EXPECT_FALSE(file.IsOpen());
    ASSERT_TRUE(file.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
    char block[16];
    EXPECT_EQ(file.Read(block, sizeof block), 3u);
    EXPECT_EQ(std::string(block, 3), "abc");
    EXPECT_EQ(file.Read(block, sizeof block), 0u);
}

TEST(StdioFileTest, PathsOf260BytesOrMoreAreRefused) {
    TempFolder folder;
    const std::string prefix = folder / "";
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
    file.Close();
    EXPECT_EQ(ReadFileBytes(path), "");
    ASSERT_TRUE(file.Open(path.c_str(), kCreateForWriting));
    const std::string big(CStdioFile::kWriteBufferSize + 17, 'x');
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
    EXPECT_FALSE(
        file.Open((folder / "no-such-folder" + (folder / "x").substr(folder.Path().size())).c_str(),
                  kCreateForWriting));
    EXPECT_EQ(ReadFileBytes(folder / "ro.txt"), "keep");
}

TEST(StdioFileTest, AFileOpenHereCannotBeOpenedAgain) {
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "abc");
    CStdioFile first;
    CStdioFile second;
    ASSERT_TRUE(first.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
    EXPECT_FALSE(second.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
    first.Close();
    EXPECT_TRUE(second.Open((folder / "in.txt").c_str(), CStdioFile::modeRead));
}

TEST(StdioFileTest, ErrorsCarryCauseAndFullPath) {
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
    EXPECT_FALSE(finder.FindFile((folder / "*.txt").c_str()));
    EXPECT_FALSE(finder.FindFile((folder / "?.txt").c_str()));
    EXPECT_FALSE(finder.FindFile(""));
    EXPECT_FALSE(finder.FindFile((folder / std::string(300, 'x')).c_str()));
}

}  // namespace

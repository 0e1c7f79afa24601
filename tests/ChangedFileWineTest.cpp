#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "core/TextJoiner.h"
#include "tests/support/FailedJoin.h"
#include "tests/support/MemoryStreams.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/NativeFile.h"
#include "toolkit/files/StdioFile.h"
#include "toolkit/text/WideText.h"

namespace {

// Share mode 0 keeps every Windows program away from a file that is open, but under Wine a Linux
// program beside it can change the file all the same. Run on Windows itself, there is no such
// program and these tests skip.
std::string LinuxPath(const std::string& path) {
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixName == nullptr)
        return std::string();
    char* const name = unixName(WideFromUtf8(path).c_str());
    if (name == nullptr)
        return std::string();
    std::string result = name;
    HeapFree(GetProcessHeap(), 0, name);
    return result;
}

// Runs `script` in a Linux shell, from a file in `folder`, and waits until it has run; false
// where no Linux program can run. Wine tells neither when a Linux program ends nor how, so the
// script leaves a mark when it is done.
bool RunOnLinux(const TempFolder& folder, const std::string& script) {
    const std::string mark = folder / "done";
    WriteFileBytes(folder / "change.sh", script + "\n: >'" + LinuxPath(mark) + "'\n");
    std::string commandLine = "/usr/bin/sh " + LinuxPath(folder / "change.sh");
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (LinuxPath(mark).empty() || !CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr,
                                                   FALSE, 0, nullptr, nullptr, &startup, &process))
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    for (int i = 0; i < 3000 && GetFileAttributesA(mark.c_str()) == INVALID_FILE_ATTRIBUTES; ++i)
        Sleep(10);
    return GetFileAttributesA(mark.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Both a new output and one that replaces a file keep writing at the true end after the cut,
// so that its size tells the cut: never a run of zero bytes in place of what was cut.
TEST(ChangedFileWineTest, AnOutputCutByALinuxProgramFailsTheClose) {
    for (const bool replacing : {false, true}) {
        SCOPED_TRACE(replacing ? "replacing a file" : "a new file");
        TempFolder folder;
        const std::string path = folder / "out.txt";
        if (replacing)
            WriteFileBytes(path, "an older output");
        CStdioFile output(4096, 1);
        ASSERT_TRUE(output.Open(path.c_str(), CStdioFile::modeCreate | CStdioFile::modeWrite));
        const std::string block(4096 + 100, 'x');
        output.Write(block.data(), block.size());
        if (!RunOnLinux(folder, "truncate -s 0 '" + LinuxPath(path) + "'")) {
            output.Close();
            GTEST_SKIP() << "no Linux program runs beside this one";
        }
        output.Write("tail", 4);
        const auto failure = FileFailureOf([&] { output.Close(); });
        ASSERT_TRUE(failure) << "the cut went unnoticed";
        EXPECT_EQ(failure->m_cause, CFileException::genericException);
        EXPECT_EQ(failure->m_osError, native_file::kErrorChangedMeanwhile);
        EXPECT_EQ(ReadFileBytes(path), std::string(100, 'x') + "tail");
    }
}

TEST(ChangedFileWineTest, AnInputRewrittenByALinuxProgramFailsTheClose) {
    TempFolder folder;
    const std::string path = folder / "in.txt";
    WriteFileBytes(path, "a\nb\n");
    CStdioFile input;
    ASSERT_TRUE(input.Open(path.c_str(), CStdioFile::modeRead));
    MemorySink joined;
    JoinLines(input, joined, 1);
    if (!RunOnLinux(folder, "printf 'x\\ny\\n' >'" + LinuxPath(path) + "'")) {
        input.Close();
        GTEST_SKIP() << "no Linux program runs beside this one";
    }
    const auto failure = FileFailureOf([&] { input.Close(); });
    ASSERT_TRUE(failure) << "the rewrite went unnoticed";
    EXPECT_EQ(failure->m_osError, native_file::kErrorChangedMeanwhile);
}

}  // namespace

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "tests/support/FakeView.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/Exceptions.h"
#include "toolkit/files/NativeFile.h"

namespace {

// The kernel makes the files of /proc and /sys up as they are read: one of /sys tells 4096 bytes
// and holds a line, /proc/kmsg never ends, /proc/self/mem fails its first read. Reached through
// an ordinary name, each is refused at the open, before the output is made.
TEST(MadeUpFilePosixTest, IsRefusedBeforeTheOutputIsMade) {
    for (const char* target :
         {"/proc/self/mem", "/proc/self/status", "/sys/kernel/uevent_seqnum"}) {
        SCOPED_TRACE(target);
        if (access(target, R_OK) != 0)
            continue;
        TempFolder folder;
        g_droppedPaths = {folder / "made.txt"};
        ASSERT_EQ(symlink(target, g_droppedPaths[0].c_str()), 0);
        FakeView view;
        view.countText = "2";
        CFileException openFailure(CFileException::genericException, 0, "");
        EXPECT_EQ(RunJoinCommand(view, &openFailure), JoinOutcome::inputNotOpened);
        EXPECT_EQ(openFailure.m_osError, native_file::kErrorNotStoredFile);
        EXPECT_FALSE(EntryExists(folder / "madeJ.txt"));
    }
}

// Opened without waiting, as a pipe must be, a regular file is then read and written in blocking
// mode: only a device or a pipe ever answers "try again".
TEST(MadeUpFilePosixTest, ARegularFileIsUsedInBlockingMode) {
    TempFolder folder;
    WriteFileBytes(folder / "in.txt", "a\n");
    const struct {
        const char* name;
        native_file::Access access;
    } opens[] = {{"in.txt", native_file::Access::read},
                 {"out.txt", native_file::Access::createOrTruncate}};
    for (const auto& open : opens) {
        native_file::Handle handle{};
        uint64_t size = 0;
        ASSERT_EQ(native_file::Open(folder / open.name, open.access, handle, size), 0);
        EXPECT_EQ(fcntl(handle, F_GETFL) & O_NONBLOCK, 0) << open.name;
        native_file::Close(handle);
    }
}

}  // namespace

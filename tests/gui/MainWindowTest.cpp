/*
 * Drives the main window through its ordinary uses: start-up, drops, joins, the overwrite
 * question, failures and the About box. Run() prepares a script and then calls DoModal, whose
 * message loop runs it, so the checks on a live window stand inside the script and those on the
 * result or the boxes may follow it. BoxAnswerer must get its answers before the box concerned
 * opens. Scripts end with a close of their own, and EndIfStillOpen catches those that fail to.
 */
#include <gtest/gtest.h>

#include "command/DroppedFile.h"
#include "command/StatusTexts.h"
#include "res/resource.h"
#include "tests/gui/DialogDriver.h"
#include "tests/support/TempFolder.h"
#include "toolkit/window/WinApp.h"
#include "ui/StrandelDlg.h"

namespace {

class MainWindowTest : public testing::Test {
  protected:
    // The list of dropped paths is global and would carry over from one test to the next.
    void SetUp() override { g_droppedPaths.clear(); }

    // Runs the main window as start-up does; `script` acts on it from inside its modal loop.
    INT_PTR Run(const std::function<void(HWND)>& script) {
        CStrandelDlg dialog;
        AfxGetApp()->m_pMainWnd = &dialog;
        RunFromMessageLoop([&] {
            const HWND window = dialog.m_hWnd;
            script(window);
            EndIfStillOpen(window);
        });
        const INT_PTR result = dialog.DoModal();
        // The dialog is a local, so the application must no longer point to it once its window has
        // closed.
        EXPECT_EQ(AfxGetApp()->m_pMainWnd, nullptr);
        return result;
    }

    const std::string& AppName() { return AfxGetApp()->m_pszAppName; }

    TempFolder m_folder;
    BoxAnswerer m_boxes;
};

TEST_F(MainWindowTest, StartsWithFocusOnOkTheDropHintAndTheAboutEntryLast) {
    const INT_PTR result = Run([&](HWND window) {
        EXPECT_EQ(WindowText(window), "Strandel");
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, IDOK));
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), "テキストファイルをここへドラッグする");

        const HMENU menu = ::GetSystemMenu(window, FALSE);
        const int count = ::GetMenuItemCount(menu);
        // The checks below read the last two entries, at count - 1 and count - 2.
        ASSERT_GE(count, 2);
        EXPECT_EQ(::GetMenuItemID(menu, count - 1), static_cast<UINT>(ID_SYS_ABOUT));
        char text[64] = "";
        ::GetMenuStringA(menu, count - 1, text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, "バージョン情報 Strandel(&A)...");
        MENUITEMINFOA above{};
        above.cbSize = sizeof above;
        // Asks for the entry's type alone; cbSize has to be set before the call, as the system
        // checks it.
        above.fMask = MIIM_FTYPE;
        ::GetMenuItemInfoA(menu, count - 2, TRUE, &above);
        EXPECT_TRUE(above.fType & MFT_SEPARATOR);

        // LoadIconW returns a shared icon, the same handle on each call, so the window's icons can
        // be compared by handle.
        const HICON appIcon =
            ::LoadIconW(::GetModuleHandleA(nullptr), MAKEINTRESOURCEW(IDI_APP_ICON));
        ASSERT_NE(appIcon, nullptr);
        EXPECT_EQ(::SendMessageA(window, WM_GETICON, ICON_BIG, 0),
                  reinterpret_cast<LRESULT>(appIcon));
        EXPECT_EQ(::SendMessageA(window, WM_GETICON, ICON_SMALL, 0),
                  reinterpret_cast<LRESULT>(appIcon));
        EXPECT_EQ(::SendMessageA(window, WM_QUERYDRAGICON, 0, 0),
                  reinterpret_cast<LRESULT>(appIcon));

        // The focus is on OK at the start, so the digit goes to the button and the count field
        // stays empty.
        TypeText(window, "5");
        EXPECT_EQ(ControlText(window, IDC_COUNT_EDIT), "");
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(m_boxes.seen.empty());
}

TEST_F(MainWindowTest, JoinsADroppedFileAndAsksBeforeReplacingItsOutput) {
    const std::string input = m_folder / "data.txt";
    const std::string output = m_folder / "dataJ.txt";
    WriteFileBytes(input, "a\r\nb\nc\nd\n");
    // Taken in turn: No for the Enter over the file "old", Yes for the click on OK. The first join
    // finds no output file and asks nothing.
    m_boxes.answers = {IDNO, IDYES};

    const INT_PTR result = Run([&](HWND window) {
        DropFiles(window, {input});
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusFileDropped);
        // The drop puts the focus in the count field.
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, IDC_COUNT_EDIT));
        TypeText(window, "2");
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusJoined);
        // The input mixes CR LF and LF line ends; either ends a line, and each group of two is
        // written with CR LF.
        EXPECT_EQ(ReadFileBytes(output), "a,b\r\nc,d\r\n");
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_EQ(ControlText(window, IDC_COUNT_EDIT), "2");
        EXPECT_TRUE(m_boxes.seen.empty());

        // No keeps the file and the status; Yes rewrites the file and sets the status again.
        WriteFileBytes(output, "old");
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ReadFileBytes(output), "old");
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusJoined);
        ::SetDlgItemTextA(window, IDC_STATUS_TEXT, "-");
        ::SendMessageA(::GetDlgItem(window, IDOK), BM_CLICK, 0, 0);
        EXPECT_EQ(ReadFileBytes(output), "a,b\r\nc,d\r\n");
        // The status was overwritten with "-" before the click, so finding this text shows that
        // the second join set it anew.
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusJoined);

        ASSERT_EQ(m_boxes.seen.size(), 2u);
        for (const SeenBox& box : m_boxes.seen) {
            EXPECT_EQ(box.caption, AppName());
            EXPECT_EQ(box.text, kOverwriteQuestion);
            EXPECT_EQ(box.icon, SystemIconFor(MB_ICONQUESTION));
            EXPECT_EQ(box.owner, window);
        }
        ::SendMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
        ProcessPostedMessages(window);
    });
    EXPECT_EQ(result, IDCANCEL);
}

TEST_F(MainWindowTest, ReportsAnEmptyCountAndADroppedFolderInTheStatusText) {
    const std::string folder = m_folder / "sub";
    MakeFolder(folder);

    Run([&](HWND window) {
        // Neither a file nor a count has been given yet, and the missing count is the one
        // reported.
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusCountMissing);

        DropFiles(window, {folder});
        // A folder is accepted like a file when dropped; it is turned down only when the join
        // tries to open it.
        EXPECT_EQ(g_droppedPaths, std::vector<std::string>{folder});
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusFileDropped);
        TypeText(window, "3");
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusInputNotOpened);
        PressKey(window, VK_ESCAPE);
    });
    // The output name adds J to the input's name, as in data.txt and dataJ.txt, so this is what a
    // join of the folder would have left.
    EXPECT_FALSE(EntryExists(m_folder / "subJ"));
    EXPECT_TRUE(m_boxes.seen.empty());
}

// Files are dropped from another program, whose window stays active: when the user comes to
// this window, the count field has the focus.
TEST_F(MainWindowTest, ADropOnAnInactiveWindowLeavesTheFocusInTheCountField) {
    const std::string input = m_folder / "data.txt";
    WriteFileBytes(input, "a\n");
    Run([&](HWND window) {
        const HWND other = ::CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0,
                                             50, 50, nullptr, nullptr, nullptr, nullptr);
        ::SetActiveWindow(other);
        // The test means something only if the main window really is inactive when the drop comes.
        ASSERT_EQ(::GetActiveWindow(), other);
        DropFiles(window, {input});
        ::SetActiveWindow(window);
        // Handles whatever the drop and the activation have posted, so that the check sees the
        // focus a user would find.
        ProcessPostedMessages(window);
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, IDC_COUNT_EDIT));
        ::DestroyWindow(other);
        PressKey(window, VK_ESCAPE);
    });
}

// The count field is read up to 9998 bytes: a digit right after 9997 blanks counts, one after 9998
// is cut off and leaves the group size 0.
TEST_F(MainWindowTest, ReadsTheFirst9998BytesOfTheCountField) {
    const std::string input = m_folder / "data.txt";
    const std::string output = m_folder / "dataJ.txt";
    WriteFileBytes(input, "a\nb\n");
    // One answer is enough: only the second join finds an output file to replace.
    m_boxes.answers = {IDYES};

    Run([&](HWND window) {
        DropFiles(window, {input});
        ::SetDlgItemTextA(window, IDC_COUNT_EDIT, (std::string(9997, ' ') + "1").c_str());
        // 9997 blanks and the digit make 9998 bytes, all of which are read. The group size is 1,
        // so each input line becomes an output line.
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ReadFileBytes(output), "a\r\nb\r\n");
        ::SetDlgItemTextA(window, IDC_COUNT_EDIT, (std::string(9998, ' ') + "1").c_str());
        // Here the digit is byte 9999 and is not read, which leaves only blanks and a group size
        // of 0. No group is ever complete, so a comma follows each line and no line end is
        // written: "a,b,".
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ReadFileBytes(output), "a,b,");
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(m_boxes.seen.size(), 1u);
}

// The driver script puts full.txt and an empty fullJ.txt on a small disk with no room left.
TEST_F(MainWindowTest, AFullDiskIsShownInAStopBoxAndTheStatusTextStays) {
    // The disk has to be prepared outside the test, so without this variable the test is skipped,
    // not failed.
    const char* fullFolder = std::getenv("STRANDEL_FULL_DISK_FOLDER");
    if (fullFolder == nullptr)
        GTEST_SKIP() << "no full disk (mounting one needs root)";
    const std::string input = std::string(fullFolder) + "\\full.txt";
    const std::string output = std::string(fullFolder) + "\\fullJ.txt";
    // Yes answers the question about the existing fullJ.txt; OK closes the box that reports the
    // failure.
    m_boxes.answers = {IDYES, IDOK};

    Run([&](HWND window) {
        DropFiles(window, {input});
        ::SetFocus(::GetDlgItem(window, IDC_COUNT_EDIT));
        TypeText(window, "1");
        PressKey(window, VK_RETURN);
        // The failure is told in its box alone, so the status still shows the drop.
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusFileDropped);
        EXPECT_TRUE(::IsWindowEnabled(window));
        PressKey(window, VK_ESCAPE);
    });
    ASSERT_EQ(m_boxes.seen.size(), 2u);
    // The overwrite question is the first box, at index 0.
    const SeenBox& failure = m_boxes.seen[1];
    // The message names the file by its full path, while the variable may hold a relative one, so
    // the expected path is expanded in the same way.
    char fullPath[MAX_PATH];
    ::GetFullPathNameA(output.c_str(), MAX_PATH, fullPath, nullptr);
    EXPECT_EQ(failure.text, "Disk full while accessing " + std::string(fullPath) + ".");
    EXPECT_EQ(failure.icon, SystemIconFor(MB_ICONSTOP));
    EXPECT_EQ(failure.caption, AppName());
    EXPECT_NE(failure.owner, nullptr);
}

TEST_F(MainWindowTest, SystemCommandsOfTheAboutIdOpenTheAboutBoxOverAnUnchangedWindow) {
    Run([&](HWND window) {
        ::SetDlgItemTextA(window, IDC_COUNT_EDIT, "7");
        ::SetDlgItemTextA(window, IDC_STATUS_TEXT, kStatusJoined);
        // The system keeps the low four bits of a system command for itself, so they must be
        // masked out before comparing: 0x001F & 0xFFF0 is 0x0010, and both values have to open the
        // box.
        for (UINT id : {0x0010u, 0x001Fu}) {
            // Stays null if no box opens, which the check after the command reports.
            HWND about = nullptr;
            // Has to be set up before the command is sent: SendMessageA does not return until the
            // About box is closed, and the next message loop to start is the box's own.
            RunFromMessageLoop([&] {
                about = ::GetActiveWindow();
                EXPECT_EQ(WindowText(about), "バージョン情報 Strandel");
                EXPECT_EQ(::GetWindow(about, GW_OWNER), window);
                EXPECT_FALSE(::IsWindowEnabled(window));
                EXPECT_EQ(::GetFocus(), ::GetDlgItem(about, IDOK));
                // Each id is paired with another way out, so that Enter and Escape are both seen
                // to close the box.
                PressKey(about, id == 0x0010u ? VK_RETURN : VK_ESCAPE);
                EndIfStillOpen(about);
            });
            ::SendMessageA(window, WM_SYSCOMMAND, id, 0);
            EXPECT_NE(about, nullptr) << std::hex << id;
            EXPECT_FALSE(::IsWindow(about));
        }
        EXPECT_TRUE(::IsWindowEnabled(window));
        EXPECT_EQ(ControlText(window, IDC_COUNT_EDIT), "7");
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusJoined);
        PressKey(window, VK_ESCAPE);
    });
}

// Right after its initialisation the About box is centred over the main window, moved into the
// work area where it would stick out, and centred in the work area while the main window is
// minimized.
TEST_F(MainWindowTest, TheAboutBoxIsCentredOverTheMainWindowInsideTheWorkArea) {
    Run([&](HWND window) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        ::GetMonitorInfoA(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        // The part of the monitor that the taskbar leaves free; it need not start at 0, 0, so
        // positions below are offsets from its corner.
        const RECT area = monitor.rcWork;
        // Opens the About box, notes its place and closes it again. The inner script writes to
        // `rect` by reference, and the value is complete when SendMessageA returns, as that is
        // after the box has closed.
        const auto aboutRect = [&] {
            RECT rect{};
            RunFromMessageLoop([&] {
                const HWND about = ::GetActiveWindow();
                ::GetWindowRect(about, &rect);
                PressKey(about, VK_ESCAPE);
                EndIfStillOpen(about);
            });
            ::SendMessageA(window, WM_SYSCOMMAND, ID_SYS_ABOUT, 0);
            return rect;
        };
        // Centred: the sums of opposite edges differ by the rounding of one halving at most.
        const auto expectCentredIn = [](const RECT& box, const RECT& around) {
            // The sum of opposite edges is twice the centre, which avoids halves. A box 301 wide
            // centred in 0 to 600 starts at 149 and ends at 450: the sum is 599 against 600,
            // within the allowed 1.
            EXPECT_NEAR(box.left + box.right, around.left + around.right, 1);
            EXPECT_NEAR(box.top + box.bottom, around.top + around.bottom, 1);
        };

        RECT main;
        ::SetWindowPos(window, nullptr, area.left + 150, area.top + 100, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
        ::GetWindowRect(window, &main);
        expectCentredIn(aboutRect(), main);

        ::SetWindowPos(window, nullptr, area.left - (main.right - main.left) / 2,
                       area.top - (main.bottom - main.top) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // The main window's centre now lies on the corner of the work area, so a box centred there
        // would stick out at the left and the top. It has to be moved exactly to both edges.
        const RECT inside = aboutRect();
        EXPECT_EQ(inside.left, area.left);
        EXPECT_EQ(inside.top, area.top);

        ::ShowWindow(window, SW_MINIMIZE);
        expectCentredIn(aboutRect(), area);
        ::ShowWindow(window, SW_RESTORE);
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_TRUE(m_boxes.seen.empty());
}

}  // namespace

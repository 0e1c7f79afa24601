/*
 * Follows a failure from the thrown object to the box the user sees. The first test throws each
 * kind of object into DescribeCurrentException and compares text and style; the second throws from
 * a command handler inside a real modal loop; the third calls ReportCleanupFailure directly. The
 * last two need a living BoxAnswerer, which answers the boxes that would otherwise wait for a user
 * and records them for the checks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "res/resource.h"
#include "tests/gui/DialogDriver.h"
#include "toolkit/files/Exceptions.h"
#include "toolkit/window/Dialog.h"
#include "toolkit/window/FailureReport.h"
#include "toolkit/window/WinApp.h"

namespace {

class EmptyMessageError : public CException {
  public:
    std::string GetErrorMessage() const override { return ""; }
};

// DescribeCurrentException takes no exception object, so it has to be called inside the catch
// block, while the exception is still being handled. If `fail` returns normally, the text "nothing
// thrown" matches no case and the comparison fails with a readable reason.
FailureReport Describe(const std::function<void()>& fail, bool commandWithoutControl) {
    try {
        fail();
    } catch (...) {
        return DescribeCurrentException(commandWithoutControl);
    }
    return {"nothing thrown", 0};
}

TEST(FailureReportTest, EachKindOfFailureHasItsTextAndIcon) {
    constexpr UINT stop = MB_OK | MB_ICONSTOP;
    constexpr UINT memory = MB_OK | MB_ICONWARNING | MB_SYSTEMMODAL;
    struct Case {
        const char* name;
        std::function<void()> fail;
        // Matters for failures that carry no message of their own: the two foreign cases expect
        // "Internal application error." for false and "Command failed." for true.
        bool commandWithoutControl;
        std::string text;
        UINT style;
    } cases[] = {
        {"disk full", [] { throw CFileException(CFileException::diskFull, 112, "C:\\d\\aJ.txt"); },
         false, "Disk full while accessing C:\\d\\aJ.txt.", stop},
        {"read error",
         [] { throw CFileException(CFileException::genericException, 23, "C:\\d\\a.txt"); }, true,
         "An unknown error occurred while accessing C:\\d\\a.txt.", stop},
        {"toolkit memory", [] { throw CMemoryException(); }, false, "Out of memory.", memory},
        {"library memory", [] { throw std::bad_alloc(); }, true, "Out of memory.", memory},
        {"no message, from a control", [] { throw EmptyMessageError(); }, false,
         "Internal application error.", stop},
        {"foreign, from a control", [] { throw std::runtime_error("x"); }, false,
         "Internal application error.", stop},
        {"foreign, from a menu", [] { throw 7; }, true, "Command failed.", stop},
    };
    for (const Case& c : cases) {
        const FailureReport report = Describe(c.fail, c.commandWithoutControl);
        EXPECT_EQ(report.text, c.text) << c.name;
        EXPECT_EQ(report.style, c.style) << c.name;
    }
}

// A dialog whose command 500 fails the way a join fails on a full disk.
class FailingDialog : public CDialog {
  public:
    FailingDialog() : CDialog(IDD_ABOUT_DIALOG) {}
    int commandsHandled = 0;

  protected:
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_COMMAND && LOWORD(wParam) == 500) {
            // Counted before the throw, so that a count of 2 proves that the second command still
            // reached the handler after the first had failed.
            ++commandsHandled;
            throw CFileException(CFileException::diskFull, 112, "C:\\out\\dataJ.txt");
        }
        CDialog::OnMessage(message, wParam, lParam, result);
    }
};

TEST(FailureReportTest, AHandlerFailureIsShownOverTheMainWindowWhichStaysUsable) {
    BoxAnswerer boxes;
    FailingDialog dialog;
    // The application object outlives this test while the dialog is a local, so the old pointer is
    // put back after DoModal.
    CWnd* const previousMain = AfxGetApp()->m_pMainWnd;
    AfxGetApp()->m_pMainWnd = &dialog;
    HWND window = nullptr;
    RunFromMessageLoop([&] {
        // Copied while the window exists, for the owner check that follows DoModal.
        window = dialog.m_hWnd;
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, 500, 0);
        ::SendMessageA(dialog.m_hWnd, WM_COMMAND, 500, 0);
        PressKey(dialog.m_hWnd, VK_ESCAPE);
        EndIfStillOpen(window);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    AfxGetApp()->m_pMainWnd = previousMain;

    EXPECT_EQ(dialog.commandsHandled, 2);
    // Stops the test here on a wrong count, since the checks below index both boxes.
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[0].text, "Disk full while accessing C:\\out\\dataJ.txt.");
    EXPECT_EQ(boxes.seen[0].icon, SystemIconFor(MB_ICONSTOP));
    EXPECT_EQ(boxes.seen[0].caption, AfxGetApp()->m_pszAppName);
    EXPECT_EQ(boxes.seen[0].owner, window);
    EXPECT_EQ(boxes.seen[1].text, boxes.seen[0].text);
}

TEST(FailureReportTest, ACleanupFailureIsShownAtOnceWithItsMessage) {
    BoxAnswerer boxes;
    ReportCleanupFailure(CFileException(CFileException::diskFull, 112, "C:\\out\\dataJ.txt"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text,
              "An error occurred during clean-up:\nDisk full while accessing C:\\out\\dataJ.txt.");
    EXPECT_EQ(boxes.seen[0].icon, SystemIconFor(MB_ICONSTOP));
}

}  // namespace

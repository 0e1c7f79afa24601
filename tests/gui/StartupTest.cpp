/*
 * Runs start-up and the help key inside the test process and checks what they show and leave
 * behind. A modal call returns only when its dialog closes, so each script is queued with
 * RunFromMessageLoop first, acts from inside the loop, and leaves its findings in locals that are
 * checked afterwards. The first tests use the global g_app, while the failure and help tests
 * construct an application of their own. There a BoxAnswerer stands by before the run and collects
 * the message boxes in order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <stdexcept>

#include "app/StrandelApp.h"
#include "res/resource.h"
#include "tests/gui/DialogDriver.h"
#include "tests/gui/SystemInput.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/Exceptions.h"
#include "toolkit/window/Dialog.h"
#include "toolkit/window/ModulePath.h"
#include "ui/StrandelDlg.h"

namespace {

// The entries "." and ".." do not count. A search that cannot start also yields true, so the
// result means something only for a folder that exists.
bool FolderIsEmpty(const std::string& folder) {
    WIN32_FIND_DATAA entry;
    const HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &entry);
    bool empty = true;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            empty = empty &&
                    (std::string(entry.cFileName) == "." || std::string(entry.cFileName) == "..");
        } while (::FindNextFileA(find, &entry));
        ::FindClose(find);
    }
    return empty;
}

TEST(StartupTest, RunsTheMainWindowOnceAndEndsWithoutAMessageLoopOrAnyTrace) {
    TempFolder folder;
    CurrentFolder inFolder(folder.Path());
    // Clearing the mode first proves that the flags found after the run were set during it.
    const UINT errorModeBefore = ::SetErrorMode(0);
    HWND mainWindow = nullptr;
    RunFromMessageLoop([&] {
        mainWindow = AfxGetMainHwnd();
        ASSERT_NE(mainWindow, nullptr);
        ::SetDlgItemTextA(mainWindow, IDC_COUNT_EDIT, "3");
        PressKey(mainWindow, VK_ESCAPE);
        // If Esc did not close the window, DoModal would never return and the test would hang.
        EndIfStillOpen(mainWindow);
    });

    EXPECT_EQ(AfxWinMain(::GetModuleHandleA(nullptr)), 0);

    // SetErrorMode returns the mode it replaces, so one call both reads the flags and restores the
    // earlier mode.
    const UINT errorMode = ::SetErrorMode(errorModeBefore);
    EXPECT_EQ(errorMode & (SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX),
              static_cast<UINT>(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX));
    EXPECT_NE(mainWindow, nullptr);
    EXPECT_FALSE(::IsWindow(mainWindow));
    EXPECT_EQ(AfxGetMainHwnd(), nullptr);
    EXPECT_EQ(g_app.m_pszRegistryKey,
              "アプリケーション ウィザードで生成されたローカル アプリケーション");
    EXPECT_EQ(g_app.m_pszProfileName, g_app.m_pszAppName);
    HKEY key;
    // Opening a key, unlike creating one, cannot itself leave the trace being looked for.
    EXPECT_NE(::RegOpenKeyExA(HKEY_CURRENT_USER, ("Software\\" + g_app.m_pszRegistryKey).c_str(), 0,
                              KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_TRUE(FolderIsEmpty(folder.Path()));
}

TEST(StartupTest, TheApplicationIsNamedAfterItsExecutable) {
    const std::string modulePath = ModuleFileName(::GetModuleHandleA(nullptr));
    // For C:\x.y\Tool.exe, nameAt is 7 and dotAt is 11, so the name is the 4 characters "Tool";
    // searching from the end skips the dot in the folder.
    const size_t nameAt = modulePath.find_last_of('\\') + 1;
    const size_t dotAt = modulePath.find_last_of('.');
    EXPECT_EQ(g_app.m_pszExeName, modulePath.substr(nameAt, dotAt - nameAt));
    EXPECT_EQ(g_app.m_pszAppName, g_app.m_pszExeName);
    EXPECT_EQ(g_app.m_pszHelpFilePath, modulePath.substr(0, dotAt) + ".HLP");
}

// An application whose InitInstance fails as `fail` does.
class FailingApp : public CWinApp {
  public:
    explicit FailingApp(std::function<void()> fail) : m_fail(std::move(fail)) {}
    BOOL InitInstance() override {
        m_fail();
        return FALSE;
    }

  private:
    std::function<void()> m_fail;
};

TEST(StartupTest, AFailureThatEscapesStartUpIsReportedAsWhatItIs) {
    struct Case {
        const char* name;
        std::function<void()> fail;
        std::string text;
        UINT icon;
        bool topmost;
    } cases[] = {
        {"memory", [] { throw std::bad_alloc(); }, "Out of memory.", MB_ICONWARNING, true},
        {"foreign", [] { throw std::runtime_error("x"); }, "Internal application error.",
         MB_ICONSTOP, false},
        {"file", [] { throw CFileException(CFileException::genericException, 5, "C:\\a.txt"); },
         "An unknown error occurred while accessing C:\\a.txt.", MB_ICONSTOP, false},
    };
    for (const Case& c : cases) {
        // AfxWinMain is given only the module handle, so constructing this object is what makes it
        // the application that runs.
        FailingApp app(c.fail);
        BoxAnswerer boxes;
        EXPECT_EQ(AfxWinMain(::GetModuleHandleA(nullptr)), 1) << c.name;
        // Stops the test before seen[0] is read from an empty list.
        ASSERT_EQ(boxes.seen.size(), 1u) << c.name;
        EXPECT_EQ(boxes.seen[0].text, c.text) << c.name;
        EXPECT_EQ(boxes.seen[0].icon, SystemIconFor(c.icon)) << c.name;
        EXPECT_EQ(boxes.seen[0].topmost, c.topmost) << c.name;
        EXPECT_EQ(boxes.seen[0].caption, app.m_pszAppName) << c.name;
    }
}

TEST(StartupTest, ADialogWhoseTemplateIsMissingEndsAtOnce) {
    CDialog missing(4242);
    // No script is queued to close anything, so DoModal has to return by itself; -1 differs from a
    // button's id such as IDCANCEL.
    EXPECT_EQ(missing.DoModal(), -1);
}

// Records the help requests instead of starting WinHelp, and reports that help failed.
class HelpRecordingApp : public CStrandelApp {
  public:
    // Returning false makes each request end in a failure box, so the contexts and the boxes can
    // be matched one to one.
    bool WinHelp(DWORD context) override {
        contexts.push_back(context);
        return false;
    }
    std::vector<DWORD> contexts;
};

// F1 is pressed through the system's input queue: the modal loops then see all that the system
// makes of one press, WM_KEYF1 included, and one press must ask for help once.
TEST(HelpTest, F1AsksForTheHelpOfTheActiveDialogOnceAndReportsThatItFailed) {
    HelpRecordingApp app;
    ASSERT_TRUE(app.InitNames(::GetModuleHandleA(nullptr)));
    BoxAnswerer boxes;
    CStrandelDlg dialog;
    app.m_pMainWnd = &dialog;
    HWND window = nullptr;
    HWND about = nullptr;
    // Each step runs once the loop has handled the keys of the step before.
    RunFromMessageLoop([&] {
        window = dialog.m_hWnd;
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, IDOK));
        SendKeys({VK_F1});
        RunFromMessageLoop([&] {
            EXPECT_EQ(app.contexts, std::vector<DWORD>{0x20066});
            ::SetFocus(::GetDlgItem(window, IDC_COUNT_EDIT));
            SendKeys({VK_F1});
            SendKeys({VK_SHIFT, VK_F1});
            SendKeys({VK_CONTROL, VK_F1});
            SendKeys({VK_MENU, VK_F1});
            RunFromMessageLoop([&] {
                // Four more presses add one context: F1 with Shift, Ctrl or Alt asks for nothing.
                EXPECT_EQ(app.contexts, (std::vector<DWORD>{0x20066, 0x20066}));
                // Queued before the command is sent, because SendMessage returns only after the
                // about dialog has closed; the script therefore runs in that dialog's own loop.
                RunFromMessageLoop([&] {
                    about = ::GetActiveWindow();
                    SendKeys({VK_F1});
                    RunFromMessageLoop([&] {
                        PressKey(about, VK_ESCAPE);
                        EndIfStillOpen(about);
                    });
                });
                ::SendMessageA(window, WM_SYSCOMMAND, ID_SYS_ABOUT, 0);
                PressKey(window, VK_ESCAPE);
                EndIfStillOpen(window);
            });
        });
    });
    dialog.DoModal();

    EXPECT_EQ(app.contexts, (std::vector<DWORD>{0x20066, 0x20066, 0x20064}));
    ASSERT_EQ(boxes.seen.size(), 3u);
    for (const SeenBox& box : boxes.seen) {
        EXPECT_EQ(box.text, "Failed to launch help.");
        EXPECT_EQ(box.icon, SystemIconFor(MB_ICONEXCLAMATION));
        EXPECT_EQ(box.caption, app.m_pszAppName);
    }
    // Each box belongs to the dialog in which F1 was pressed.
    EXPECT_EQ(boxes.seen[0].owner, window);
    EXPECT_EQ(boxes.seen[1].owner, window);
    EXPECT_EQ(boxes.seen[2].owner, about);
}

}  // namespace

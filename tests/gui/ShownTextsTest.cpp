#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/StrandelApp.h"
#include "command/DroppedFile.h"
#include "res/resource.h"
#include "tests/gui/DialogDriver.h"
#include "tests/gui/SlowInputDialog.h"
#include "tests/gui/SystemInput.h"
#include "tests/support/TempFolder.h"
#include "toolkit/files/Exceptions.h"
#include "toolkit/text/AnsiText.h"
#include "toolkit/text/WideText.h"
#include "toolkit/window/FailureReport.h"
#include "toolkit/window/WinApp.h"
#include "ui/StrandelDlg.h"

// Every text the program shows, read back as the system holds it, must read the same whatever the
// system's ANSI code page is. The expected texts are wide literals, which no code under test
// converts; these tests also run under the English and the Chinese locale.

namespace {

// A word beyond ASCII that the running ANSI code page holds, for the application's name and for
// paths, which reach the program in that code page.
std::wstring WordOfTheCodePage() {
    for (const wchar_t* word : {L"Données", L"数据", L"データ"}) {
        std::string ansi;
        if (AnsiFromWide(word, ansi))
            return word;
    }
    return L"";
}

// The texts of a dialog's controls in template order, icons left out.
std::vector<std::wstring> ControlTexts(HWND dialog) {
    std::vector<std::wstring> texts;
    for (HWND child = ::GetWindow(dialog, GW_CHILD); child;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        wchar_t className[16] = L"";
        ::GetClassNameW(child, className, 16);
        const bool icon = _wcsicmp(className, L"Static") == 0 &&
                          (::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON;
        if (!icon)
            texts.push_back(ShownText(child));
    }
    return texts;
}

// The application, named as start-up names it after an executable whose name holds that word;
// help cannot be started.
class LocallyNamedApp : public CStrandelApp {
  public:
    bool WinHelp(DWORD) override { return false; }
};

class ShownTextsTest : public testing::Test {
  protected:
    void SetUp() override {
        g_droppedPath.clear();
        ASSERT_NE(m_word, L"") << "no word for code page " << ::GetACP();
        ASSERT_TRUE(m_app.InitNames(::GetModuleHandleA(nullptr)));
        ASSERT_TRUE(AnsiFromWide(m_word, m_app.m_pszAppName));
    }

    // Runs the main window as start-up does; `script` acts on it from inside its modal loop.
    void RunMainWindow(const std::function<void(HWND)>& script) {
        CStrandelDlg dialog;
        m_app.m_pMainWnd = &dialog;
        RunFromMessageLoop([&] {
            script(dialog.m_hWnd);
            EndIfStillOpen(dialog.m_hWnd);
        });
        dialog.DoModal();
    }

    const std::wstring m_word = WordOfTheCodePage();
    LocallyNamedApp m_app;
    TempFolder m_folder;
    BoxAnswerer m_boxes;
};

// The runs under other locales name the code page they are for: one that silently fell back to
// code page 932 would prove nothing.
TEST_F(ShownTextsTest, RunsUnderTheCodePageItIsFor) {
    const char* expected = std::getenv("STRANDEL_EXPECTED_ANSI_CODE_PAGE");
    if (expected == nullptr)
        GTEST_SKIP() << "no code page expected; this one is " << ::GetACP();
    EXPECT_EQ(::GetACP(), std::strtoul(expected, nullptr, 10));
}

TEST_F(ShownTextsTest, TheWindowsAndTheMenuEntryReadAsWritten) {
    std::wstring aboutCaption;
    std::vector<std::wstring> aboutTexts;
    RunMainWindow([&](HWND window) {
        EXPECT_EQ(ShownText(window), L"Strandel");
        EXPECT_EQ(ControlTexts(window),
                  (std::vector<std::wstring>{L"OK", L"テキストファイルをここへドラッグする", L"",
                                             L"，で連結する行数"}));
        const HMENU menu = ::GetSystemMenu(window, FALSE);
        wchar_t entry[64] = L"";
        ::GetMenuStringW(menu, ::GetMenuItemCount(menu) - 1, entry, 64, MF_BYPOSITION);
        EXPECT_STREQ(entry, L"バージョン情報 Strandel(&A)...");

        RunFromMessageLoop([&] {
            const HWND about = ::GetActiveWindow();
            aboutCaption = ShownText(about);
            aboutTexts = ControlTexts(about);
            PressKey(about, VK_ESCAPE);
            EndIfStillOpen(about);
        });
        ::SendMessageW(window, WM_SYSCOMMAND, ID_SYS_ABOUT, 0);
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(aboutCaption, L"バージョン情報 Strandel");
    EXPECT_EQ(aboutTexts, (std::vector<std::wstring>{L"Strandel Version 1.0",
                                                     L"(C) 2026 Strandel 開発者", L"OK"}));
}

TEST_F(ShownTextsTest, EveryStatusTextAndTheQuestionReadAsWritten) {
    const std::string input = m_folder / "data.txt";
    WriteFileBytes(input, "a\nb\n");
    const std::string blocked = m_folder / "blocked.txt";
    WriteFileBytes(blocked, "a\n");
    MakeFolder(m_folder / "blockedJ.txt");
    m_boxes.answers = {IDYES};

    RunMainWindow([&](HWND window) {
        const HWND status = ::GetDlgItem(window, IDC_STATUS_TEXT);
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ShownText(status), L"連結する行数をいれてください。");
        ::SetDlgItemTextW(window, IDC_COUNT_EDIT, L"2");
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ShownText(status), L"テキストファイルをドロップしてください。");
        // Thai, which none of the code pages under test holds.
        DropFiles(window, {WideFromAnsi(m_folder.Path()) + L"\\\u0E01.txt"});
        EXPECT_EQ(ShownText(status), L"ファイル名に扱えない文字があります。");
        DropFiles(window, {input});
        EXPECT_EQ(ShownText(status), L"ファイルがドロップされました。");
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ShownText(status), L"連結が終わりました。");
        DropFiles(window, {blocked});
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ShownText(status), L"書き込みファイルをオープンできません。");
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(ReadFileBytes(m_folder / "dataJ.txt"), "a,b\r\n");
    ASSERT_EQ(m_boxes.seen.size(), 1u);
    EXPECT_EQ(m_boxes.seen[0].shownText, L"ファイルを上書きします。");
    EXPECT_EQ(m_boxes.seen[0].shownCaption, m_word);
}

// A join slowed to about two seconds shows its progress, and Esc stops it.
TEST_F(ShownTextsTest, TheProgressAndTheStopReadAsWritten) {
    const std::string input = m_folder / "long.txt";
    WriteFileBytes(input, std::string(8 << 20, 'x') + "\n");
    SlowInputDialog dialog(60);
    m_app.m_pMainWnd = &dialog;
    std::wstring progress;
    std::wstring stopped;
    RunFromMessageLoop([&] {
        const HWND window = dialog.m_hWnd;
        const HWND status = ::GetDlgItem(window, IDC_STATUS_TEXT);
        DropFiles(window, {input});
        ::SetDlgItemTextW(window, IDC_COUNT_EDIT, L"1");
        const std::wstring dropped = ShownText(status);
        ScriptWhen script({{[&] { return ShownText(status) != dropped; },
                            [&] {
                                progress = ShownText(status);
                                SendKeys({VK_ESCAPE});
                            }}});
        PressKey(window, VK_RETURN);
        stopped = ShownText(status);
        PressKey(window, VK_ESCAPE);
        EndIfStillOpen(window);
    });
    dialog.DoModal();

    const std::wstring before = L"連結しています… ";
    const std::wstring after = L"%\r\nEsc キーで中止できます";
    ASSERT_GT(progress.size(), before.size() + after.size()) << progress;
    EXPECT_EQ(progress.substr(0, before.size()), before);
    EXPECT_EQ(progress.substr(progress.size() - after.size()), after);
    const std::wstring share =
        progress.substr(before.size(), progress.size() - before.size() - after.size());
    EXPECT_EQ(share.find_first_not_of(L"0123456789"), std::wstring::npos) << share;
    EXPECT_EQ(stopped, L"連結を中止しました。");
    EXPECT_FALSE(EntryExists(m_folder / "longJ.txt"));
}

// A dialog whose command 500 fails on a full disk at `path`, as a join does.
class FailingDialog : public CDialog {
  public:
    explicit FailingDialog(std::string path) : CDialog(IDD_ABOUT_DIALOG), m_path(std::move(path)) {}

  protected:
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override {
        if (message == WM_COMMAND && LOWORD(wParam) == 500)
            throw CFileException(CFileException::diskFull, 112, m_path);
        CDialog::OnMessage(message, wParam, lParam, result);
    }

  private:
    std::string m_path;
};

TEST_F(ShownTextsTest, FailureReportsShowThePathAsTheSystemGaveIt) {
    const std::wstring path = L"C:\\" + m_word + L"\\dataJ.txt";
    std::string ansiPath;
    ASSERT_TRUE(AnsiFromWide(path, ansiPath));
    FailingDialog dialog(ansiPath);
    m_app.m_pMainWnd = &dialog;
    RunFromMessageLoop([&] {
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, 500, 0);
        ::ReportCleanupFailure(CFileException(CFileException::diskFull, 112, ansiPath));
        m_app.OnHelp();
        PressKey(dialog.m_hWnd, VK_ESCAPE);
        EndIfStillOpen(dialog.m_hWnd);
    });
    dialog.DoModal();

    const std::wstring diskFull = L"Disk full while accessing " + path + L".";
    ASSERT_EQ(m_boxes.seen.size(), 3u);
    EXPECT_EQ(m_boxes.seen[0].shownText, diskFull);
    EXPECT_EQ(m_boxes.seen[1].shownText, L"An error occurred during clean-up:\n" + diskFull);
    EXPECT_EQ(m_boxes.seen[2].shownText, L"Failed to launch help.");
    for (const SeenBox& box : m_boxes.seen)
        EXPECT_EQ(box.shownCaption, m_word);
}

}  // namespace

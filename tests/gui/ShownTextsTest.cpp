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
#include "toolkit/text/WideText.h"
#include "toolkit/window/FailureReport.h"
#include "toolkit/window/WinApp.h"
#include "ui/StrandelDlg.h"

#include <imm.h>

// Every text the program shows, read back as the system holds it, must read the same whatever the
// system's ANSI code page is. The expected texts are wide literals, which no code under test
// converts; these tests also run under the English and the Chinese locale.

namespace {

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

// The application, named as start-up names it after an executable whose name holds a word beyond
// ASCII; help cannot be started.
class LocallyNamedApp : public CStrandelApp {
  public:
    bool WinHelp(DWORD) override { return false; }
};

class ShownTextsTest : public testing::Test {
  protected:
    void SetUp() override {
        g_droppedPaths.clear();
        ASSERT_TRUE(m_app.InitNames(::GetModuleHandleA(nullptr)));
        m_app.m_pszAppName = Utf8FromWide(m_word);
    }

    // Runs the main window as start-up does; `script` acts on it from inside its modal loop.
    void RunMainWindow(const std::function<void(HWND)>& script, DroppedItems startFiles = {}) {
        CStrandelDlg dialog(std::move(startFiles));
        m_app.m_pMainWnd = &dialog;
        RunFromMessageLoop([&] {
            script(dialog.m_hWnd);
            EndIfStillOpen(dialog.m_hWnd);
        });
        dialog.DoModal();
    }

    // Beyond every ANSI code page under test but 932, and beyond that one too.
    const std::wstring m_word = L"データ\U0001F4CA";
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
        // A lone surrogate, which UTF-8 cannot hold.
        DropFiles(window, {WideFromUtf8(m_folder.Path()) + L"\\\xD800.txt"});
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

// The file `name` of the test folder, as the program names it.
std::string InFolder(const TempFolder& folder, const std::wstring& name) {
    return folder / Utf8FromWide(name);
}

// Names that no single ANSI code page holds: Windows gives them whole, in UTF-16. Beside each
// lies the file that a near character would name instead (é as e, 〜 as ～, 📊 left out).
TEST_F(ShownTextsTest, EveryNameThatWindowsGivesIsJoinedAndTheNearNamesAreLeftAlone) {
    const std::wstring names[] = {L"Caf\u00E9", L"한국어", L"\U0001F4CAdata", L"1月\u301C3月",
                                  L"データ"};
    const std::wstring nearNames[] = {L"Cafe", L"1月\uFF5E3月", L"data"};
    std::vector<std::string> inputs;
    for (const std::wstring& name : names) {
        inputs.push_back(InFolder(m_folder, name + L".txt"));
        WriteFileBytes(inputs.back(), "1\r\n" + Utf8FromWide(name) + "\n");
    }
    for (const std::wstring& name : nearNames)
        WriteFileBytes(InFolder(m_folder, name + L".txt"), "near\n");

    RunMainWindow([&](HWND window) {
        const HWND status = ::GetDlgItem(window, IDC_STATUS_TEXT);
        DropFiles(window, inputs);
        EXPECT_EQ(ShownText(status), L"5 個のファイルがドロップされました。");
        TypeText(window, "2");
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ShownText(status), L"5 個のファイルのうち 5 個の連結が終わりました。");
        PressKey(window, VK_ESCAPE);
    });
    for (const std::wstring& name : names)
        EXPECT_EQ(ReadFileBytes(InFolder(m_folder, name + L"J.txt")),
                  "1," + Utf8FromWide(name) + "\r\n");
    for (const std::wstring& name : nearNames) {
        EXPECT_EQ(ReadFileBytes(InFolder(m_folder, name + L".txt")), "near\n");
        EXPECT_FALSE(EntryExists(InFolder(m_folder, name + L"J.txt")));
    }
    EXPECT_TRUE(m_boxes.seen.empty());
}

// 193 characters, far more than 260 bytes in code page 932: such paths are common under a synced
// documents folder with Japanese names. The limit of 260 counts characters.
TEST_F(ShownTextsTest, AJapanesePathOf193CharactersIsJoined) {
    std::wstring path = WideFromUtf8(m_folder.Path());
    const std::wstring file = L"\\データ.txt";
    while (path.size() + file.size() < 193) {
        const size_t left = 193 - file.size() - path.size() - 1;
        path += L"\\" + std::wstring(left < 60 ? left : 60, L'資');
        MakeFolder(Utf8FromWide(path));
    }
    path += file;
    ASSERT_EQ(path.size(), 193u);
    ASSERT_GT(BytesFromWide(path, 932).size(), 300u);
    const std::string input = Utf8FromWide(path);
    WriteFileBytes(input, "a\nb\n");
    const std::string output = input.substr(0, input.size() - 4) + "J.txt";
    m_boxes.answers = {IDYES};

    RunMainWindow([&](HWND window) {
        DropFiles(window, {input});
        TypeText(window, "2");
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ShownText(::GetDlgItem(window, IDC_STATUS_TEXT)), L"連結が終わりました。");
        // The question names no file when one file is joined, as it always did.
        PressKey(window, VK_RETURN);
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(ReadFileBytes(output), "a,b\r\n");
    ASSERT_EQ(m_boxes.seen.size(), 1u);
    EXPECT_EQ(m_boxes.seen[0].shownText, L"ファイルを上書きします。");
}

// Each file is joined as one file is alone; the folder is counted among those not joined, and
// the question names the output it asks about. After the drop the count field has the focus,
// its text selected, and no IME: a typed 2 replaces the count.
TEST_F(ShownTextsTest, ThreeDroppedFilesAreJoinedInTurnAndCounted) {
    const std::string first = m_folder / "a.txt";
    const std::string folder = m_folder / "sub";
    const std::string third = InFolder(m_folder, L"データ.txt");
    WriteFileBytes(first, "1\n2\n");
    MakeFolder(folder);
    WriteFileBytes(third, "3\n4\n");
    WriteFileBytes(InFolder(m_folder, L"データJ.txt"), "old");
    m_boxes.answers = {IDYES};

    RunMainWindow([&](HWND window) {
        const HWND count = ::GetDlgItem(window, IDC_COUNT_EDIT);
        const HWND status = ::GetDlgItem(window, IDC_STATUS_TEXT);
        ::SetWindowTextW(count, L"17");
        DropFiles(window, {first, folder, third});
        EXPECT_EQ(ShownText(status), L"3 個のファイルがドロップされました。");
        EXPECT_EQ(::GetFocus(), count);
        DWORD selectionStart = 9;
        DWORD selectionEnd = 9;
        ::SendMessageW(count, EM_GETSEL, reinterpret_cast<WPARAM>(&selectionStart),
                       reinterpret_cast<LPARAM>(&selectionEnd));
        EXPECT_EQ(selectionStart, 0u);
        EXPECT_EQ(selectionEnd, 2u);
        EXPECT_EQ(::ImmGetContext(count), nullptr);
        TypeText(window, "2");
        EXPECT_EQ(ShownText(count), L"2");
        PressKey(window, VK_RETURN);
        EXPECT_EQ(ShownText(status), L"3 個のファイルのうち 2 個の連結が終わりました。");
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(ReadFileBytes(m_folder / "aJ.txt"), "1,2\r\n");
    EXPECT_FALSE(EntryExists(m_folder / "subJ"));
    EXPECT_EQ(ReadFileBytes(InFolder(m_folder, L"データJ.txt")), "3,4\r\n");
    ASSERT_EQ(m_boxes.seen.size(), 1u);
    EXPECT_EQ(m_boxes.seen[0].shownText, L"ファイル「データJ.txt」を上書きします。");
}

// As Explorer starts the program for a drop on its icon, Send To or Open with: the files are
// taken as a drop, and nothing is joined before OK.
TEST_F(ShownTextsTest, FilesNamedAtTheStartAreTakenAsADrop) {
    const std::string first = InFolder(m_folder, L"Caf\u00E9.txt");
    const std::string second = InFolder(m_folder, L"\U0001F4CAdata.txt");
    WriteFileBytes(first, "a\nb\n");
    WriteFileBytes(second, "c\nd\n");

    RunMainWindow(
        [&](HWND window) {
            EXPECT_EQ(ShownText(::GetDlgItem(window, IDC_STATUS_TEXT)),
                      L"2 個のファイルがドロップされました。");
            EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, IDC_COUNT_EDIT));
            EXPECT_FALSE(EntryExists(InFolder(m_folder, L"Caf\u00E9J.txt")));
            TypeText(window, "2");
            PressKey(window, VK_RETURN);
            PressKey(window, VK_ESCAPE);
        },
        {{first, second}});
    EXPECT_EQ(ReadFileBytes(InFolder(m_folder, L"Caf\u00E9J.txt")), "a,b\r\n");
    EXPECT_EQ(ReadFileBytes(InFolder(m_folder, L"\U0001F4CAdataJ.txt")), "c,d\r\n");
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
    const std::string utf8Path = Utf8FromWide(path);
    FailingDialog dialog(utf8Path);
    m_app.m_pMainWnd = &dialog;
    RunFromMessageLoop([&] {
        ::SendMessageW(dialog.m_hWnd, WM_COMMAND, 500, 0);
        ::ReportCleanupFailure(CFileException(CFileException::diskFull, 112, utf8Path));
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

/*
 * Runs a real join in a main window whose input is slowed down, and checks what the window does
 * meanwhile and just afterwards. Run() opens the dialog, drops the input and types the count; the
 * test's script then presses Enter, and that call returns only when the join has ended. What has
 * to happen during the join therefore sits in ScriptWhen steps, created before the press and run
 * from the messages that the join handles. WindowProbe adds a view from a second thread; its
 * results may be read only after Stop().
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "command/DroppedFile.h"
#include "command/StatusTexts.h"
#include "res/resource.h"
#include "tests/gui/DialogDriver.h"
#include "tests/gui/SlowInputDialog.h"
#include "tests/gui/SystemInput.h"
#include "tests/support/TempFolder.h"
#include "toolkit/window/WinApp.h"

namespace {

// 64 blocks of 256 KiB, one every 60 ms: a join of about four seconds.
constexpr DWORD kBlockDelayMs = 60;
const std::string kLine = "0123456789abcde\n";
// A line of 16 bytes times 1,048,576 lines gives 16 MiB, which is 64 blocks of 256 KiB; at 60 ms
// each they take 3.84 s. The count must stay even, because Joined() builds the expected output
// from whole pairs.
constexpr size_t kLineCount = 1 << 20;

double MillisecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    ::QueryPerformanceCounter(&now);
    ::QueryPerformanceFrequency(&frequency);
    // The counter difference is in ticks and the frequency in ticks per second: 25,000 ticks at
    // 10,000,000 per second give 2.5 ms. Starting with 1000.0 keeps the division in floating
    // point.
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
}

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now;
}

// Watches the main window from another thread, as the system and other programs see it: every
// 20 ms whether and how soon it answers a message (given up after 1 s, or at once when the
// system finds it hung), which status text it shows, and how soon it repaints the status text
// once that is invalidated.
class WindowProbe {
  public:
    // The thread starts in the constructor's body, when every member is initialised, so it finds
    // m_stop false although that is declared last.
    explicit WindowProbe(HWND window) : m_window(window) {
        m_thread = ::CreateThread(nullptr, 0, s_Run, this, 0, nullptr);
    }
    ~WindowProbe() { Stop(); }

    // Waits for the probe's end, answering what it sends meanwhile.
    void Stop() {
        // Makes a second call harmless: the destructor calls Stop() again after a test has done
        // so.
        if (m_thread == nullptr)
            return;
        m_stop = true;
        // The probe may be inside a SendMessageTimeoutW to a window of the very thread that waits
        // here, so a plain wait would hold it up until its timeout. WAIT_OBJECT_0 + 1 reports a
        // sent message; peeking lets it be handled, and PM_NOREMOVE leaves posted messages in the
        // queue. The loop ends when the thread handle itself is signalled.
        while (::MsgWaitForMultipleObjects(1, &m_thread, FALSE, INFINITE, QS_SENDMESSAGE) ==
               WAIT_OBJECT_0 + 1) {
            MSG message;
            ::PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
        ::CloseHandle(m_thread);
        m_thread = nullptr;
    }

    // The probe's thread fills these results without a lock. Stop() waits for that thread to end,
    // which is what makes reading them afterwards sound.
    std::vector<double> answerMs;
    int unanswered = 0;
    int foundHung = 0;
    std::vector<double> repaintMs;
    int notRepainted = 0;
    std::vector<std::wstring> texts;  // each status text seen, once per change

  private:
    static DWORD WINAPI s_Run(void* self) {
        static_cast<WindowProbe*>(self)->Run();
        return 0;
    }

    void Run() {
        const HWND status = ::GetDlgItem(m_window, IDC_STATUS_TEXT);
        while (!m_stop) {
            // WM_NULL asks the window to do nothing, so the time measured is the time its thread
            // needed to get round to the message. A zero result means that the wait timed out or
            // the window was found hung.
            LARGE_INTEGER start = Now();
            DWORD_PTR ignored;
            if (::SendMessageTimeoutW(m_window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored))
                answerMs.push_back(MillisecondsSince(start));
            else
                ++unanswered;
            if (::IsHungAppWindow(m_window))
                ++foundHung;

            // Starts empty, so that a request that gets no answer is recorded as an empty text and
            // not as leftover characters.
            wchar_t text[256] = L"";
            ::SendMessageTimeoutW(status, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(text),
                                  SMTO_ABORTIFHUNG, 1000, &ignored);
            if (texts.empty() || texts.back() != text)
                texts.push_back(text);

            // InvalidateRect only marks the control as due for painting; its update region becomes
            // empty when its own thread paints it. Polling for that every 2 ms gives the repaint
            // time, up to a limit of 2 s.
            start = Now();
            ::InvalidateRect(status, nullptr, TRUE);
            while (::GetUpdateRect(status, nullptr, FALSE) && MillisecondsSince(start) < 2000 &&
                   !m_stop)
                ::Sleep(2);
            // A repaint still pending because Stop() cut the wait short counts neither as done nor
            // as missed.
            if (!::GetUpdateRect(status, nullptr, FALSE))
                repaintMs.push_back(MillisecondsSince(start));
            else if (!m_stop)
                ++notRepainted;
            ::Sleep(20);
        }
    }

    const HWND m_window;
    HANDLE m_thread;
    // Written by the thread that calls Stop() and read by the probe's thread, hence atomic.
    std::atomic<bool> m_stop{false};
};

// Takes a copy because sorting reorders the values. For an even count it gives the upper of the
// two middle values: 3 for 1, 2, 3, 4.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// An empty list gives 0, which would pass any upper bound, so the test also checks that enough
// values were taken.
double Largest(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

bool IsProgressText(const std::wstring& text) {
    const std::wstring start = L"連結しています… ";
    const std::wstring end = L"%\r\nEsc キーで中止できます";
    // The size must exceed both parts together, so that at least one character stands between them
    // and the two comparisons cannot overlap. What stands there is not checked to be a number.
    return text.size() > start.size() + end.size() && text.compare(0, start.size(), start) == 0 &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class JoinInProgressTest : public testing::Test {
  protected:
    void SetUp() override {
        // This list is global and would still hold the paths of an earlier test.
        g_droppedPaths.clear();
        std::string text;
        text.reserve(kLine.size() * kLineCount);
        for (size_t i = 0; i < kLineCount; ++i)
            text += kLine;
        WriteFileBytes(m_input, text);
    }

    // Runs the slowed main window as start-up does; `script` drops the input, types the count 2
    // and acts on the window from inside its modal loop.
    INT_PTR Run(const std::function<void(HWND)>& script,
                std::function<void()> afterLastBlock = nullptr) {
        SlowInputDialog dialog(kBlockDelayMs);
        dialog.afterLastBlock = std::move(afterLastBlock);
        AfxGetApp()->m_pMainWnd = &dialog;
        // The script refers to locals of Run(), which stay alive because DoModal runs it before
        // Run() returns.
        RunFromMessageLoop([&] {
            const HWND window = dialog.m_hWnd;
            DropFiles(window, {m_input});
            // Reaches the count field because the drop has just put the focus there.
            TypeText(window, "2");
            script(window);
            // A failed ASSERT in a script leaves only that script's lambda, so this line is still
            // reached and the dialog cannot stay open.
            EndIfStillOpen(window);
        });
        return dialog.DoModal();
    }

    // 0 percent counts as progress, since only -1 stands for no progress text.
    static bool ShowsProgress(HWND window) { return ShownPercent(window) >= 0; }

    // The share of the input that the progress text shows; -1 when it shows none.
    static int ShownPercent(HWND window) {
        const std::wstring text = ShownText(::GetDlgItem(window, IDC_STATUS_TEXT));
        // wcstol starts right after the fixed beginning and stops at the percent sign.
        return IsProgressText(text)
                   ? std::wcstol(text.c_str() + wcslen(L"連結しています… "), nullptr, 10)
                   : -1;
    }

    static std::string Joined() {
        // Two input lines become one output line: 15 characters, a comma, 15 characters, then CR
        // LF, 33 bytes in all. The CR is inserted before the line feed that the second line brings
        // along.
        std::string pair = kLine.substr(0, kLine.size() - 1) + "," + kLine;
        pair.insert(pair.size() - 1, "\r");
        std::string text;
        for (size_t i = 0; i < kLineCount / 2; ++i)
            text += pair;
        return text;
    }

    // Must stay declared before the two paths, which are built from it as members are initialised
    // in order of declaration.
    TempFolder m_folder;
    const std::string m_input = m_folder / "data.txt";
    const std::string m_output = m_folder / "dataJ.txt";
    BoxAnswerer m_boxes;
};

TEST_F(JoinInProgressTest,
       TheWindowAnswersRepaintsMinimizesShowsProgressAndEscStopsItLeavingNoOutput) {
    Run([&](HWND window) {
        bool okEnabled = true;
        bool countEnabled = true;
        UINT aboutState = 0;
        LARGE_INTEGER escPressed{};
        // It minimizes and comes back; half way through, the probe has seen the window for two
        // seconds of the join.
        ScriptWhen script({{[&] { return ShowsProgress(window); },
                            [&] { ::PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0); }},
                           {[&] { return ::IsIconic(window) != FALSE; },
                            [&] { ::PostMessageW(window, WM_SYSCOMMAND, SC_RESTORE, 0); }},
                           {[&] { return !::IsIconic(window) && ShownPercent(window) >= 50; },
                            [&] {
                                // These states are read in mid-join and checked after it, when the
                                // window has gone back to its usual state.
                                okEnabled = ::IsWindowEnabled(::GetDlgItem(window, IDOK));
                                countEnabled =
                                    ::IsWindowEnabled(::GetDlgItem(window, IDC_COUNT_EDIT));
                                aboutState = ::GetMenuState(::GetSystemMenu(window, FALSE),
                                                            ID_SYS_ABOUT, MF_BYCOMMAND);
                                escPressed = Now();
                                SendKeys({VK_ESCAPE});
                            }}});
        WindowProbe probe(window);
        // Returns only after the join has been stopped; the three steps above run inside this
        // call.
        PressKey(window, VK_RETURN);
        // Taken before probe.Stop(), whose wait for the probe's thread would otherwise be added to
        // the time.
        const double stoppedAfterMs = MillisecondsSince(escPressed);
        probe.Stop();

        // If a step has not run, the variables it sets still hold their starting values, so the
        // checks below would mean nothing.
        ASSERT_EQ(script.StepsRun(), 3u);
        EXPECT_FALSE(okEnabled);
        EXPECT_FALSE(countEnabled);
        EXPECT_TRUE(aboutState & MF_GRAYED);
        EXPECT_LT(stoppedAfterMs, 1000);
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusStopped);
        EXPECT_FALSE(EntryExists(m_output));
        EXPECT_TRUE(::IsWindowVisible(window));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDOK)));
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(window, IDC_COUNT_EDIT)));
        EXPECT_FALSE(::GetMenuState(::GetSystemMenu(window, FALSE), ID_SYS_ABOUT, MF_BYCOMMAND) &
                     MF_GRAYED);
        EXPECT_EQ(ControlText(window, IDC_COUNT_EDIT), "2");

        EXPECT_EQ(probe.unanswered, 0);
        EXPECT_EQ(probe.foundHung, 0);
        EXPECT_EQ(probe.notRepainted, 0);
        // With too few samples the bounds on the longest times would prove little.
        EXPECT_GE(probe.answerMs.size(), 10u);
        EXPECT_LT(Largest(probe.answerMs), 1000);
        EXPECT_GE(probe.repaintMs.size(), 10u);
        // One match is enough, because the probe also sees the texts shown before and after the
        // join.
        EXPECT_TRUE(std::any_of(probe.texts.begin(), probe.texts.end(), IsProgressText));
        std::printf(
            "during the join: %zu answers, median %.1f ms, longest %.1f ms; %zu repaints, "
            "median %.1f ms, longest %.1f ms; stopped %.0f ms after Esc\n",
            probe.answerMs.size(), Median(probe.answerMs), Largest(probe.answerMs),
            probe.repaintMs.size(), Median(probe.repaintMs), Largest(probe.repaintMs),
            stoppedAfterMs);
        // The first Esc stopped the join and left the window open; this one closes it.
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_TRUE(m_boxes.seen.empty());
}

// A press of OK or Enter taken late would ask to replace the output just written, F1 would open
// help over the join; a drop taken late would replace the input and the outcome shown.
TEST_F(JoinInProgressTest, ClicksKeysAndDropsDuringAJoinAreTakenNeitherThenNorAfterIt) {
    const std::string other = m_folder / "other.txt";
    WriteFileBytes(other, "x\n");
    Run([&](HWND window) {
        const HWND ok = ::GetDlgItem(window, IDOK);
        // The second step does nothing itself: it waits for the busy cursor, so StepsRun()
        // reaching 2 shows that the cursor was seen.
        ScriptWhen script(
            {{[&] { return ShowsProgress(window); },
              [&] {
                  ClickMiddleOf(ok);
                  SendKeys({VK_RETURN});
                  SendKeys({'9'});
                  ::PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                                 reinterpret_cast<LPARAM>(ok));
                  // The same drop comes in both ways the shell uses: sent, which is delivered
                  // within the call, and posted, which waits in the queue.
                  DropFiles(window, {other});
                  PostDropFiles(window, {other});
              }},
             {[&] { return ::GetCursor() == ::LoadCursorA(nullptr, IDC_APPSTARTING); }, [] {}}});
        PressKey(window, VK_RETURN);
        // Gives input still waiting in the queue its chance to arrive; without this the checks
        // below could pass simply because it had not been delivered yet.
        ProcessPostedMessages(window);

        EXPECT_EQ(script.StepsRun(), 2u);
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusJoined);
        EXPECT_EQ(ControlText(window, IDC_COUNT_EDIT), "2");
        EXPECT_EQ(g_droppedPaths, std::vector<std::string>{m_input});
        EXPECT_TRUE(m_boxes.seen.empty());
        EXPECT_TRUE(::IsWindowEnabled(ok));
        EXPECT_EQ(::GetFocus(), ::GetDlgItem(window, IDC_COUNT_EDIT));
        EXPECT_NE(::GetCursor(), ::LoadCursorA(nullptr, IDC_APPSTARTING));
        PressKey(window, VK_ESCAPE);
    });
    EXPECT_EQ(ReadFileBytes(m_output), Joined());
    EXPECT_TRUE(m_boxes.seen.empty());
}

// The window looks at its messages between blocks; what comes after the last one is not taken
// either.
TEST_F(JoinInProgressTest, InputThatComesAsTheJoinEndsIsDroppedWithIt) {
    const std::string other = m_folder / "other.txt";
    WriteFileBytes(other, "x\n");
    // Declared outside both lambdas because the one called after the last block gets no argument
    // and needs the handle that the first one stores before pressing Enter.
    HWND window = nullptr;
    Run(
        [&](HWND dialog) {
            window = dialog;
            PressKey(window, VK_RETURN);
            ProcessPostedMessages(window);
            EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusJoined);
            EXPECT_EQ(g_droppedPaths, std::vector<std::string>{m_input});
            PressKey(window, VK_ESCAPE);
        },
        [&] {
            // Posted and not sent, so that the input lies in the queue while the join is ending.
            // The test then processes the queue and expects neither the key nor the drop to have
            // had an effect.
            const HWND count = ::GetDlgItem(window, IDC_COUNT_EDIT);
            ::PostMessageW(count, WM_KEYDOWN, VK_RETURN, 1);
            ::PostMessageW(count, WM_CHAR, '9', 1);
            PostDropFiles(window, {other});
        });
    EXPECT_TRUE(m_boxes.seen.empty());
}

// The close box and Close on the system menu both come as the close command.
TEST_F(JoinInProgressTest, AltF4AndTheCloseCommandStopTheJoinAndThenCloseTheWindow) {
    const struct {
        const char* way;
        std::function<void(HWND)> close;
    } ways[] = {
        {"Alt+F4",
         [](HWND) {
             SendKeys({VK_MENU, VK_F4});
         }},
        {"close command", [](HWND window) { ::PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); }},
    };
    // Both ways use the same output path. Had the first left a file behind, the second would bring
    // up the overwrite question and the final check on the boxes would fail.
    for (const auto& way : ways) {
        std::string statusAtTheEnd;
        const INT_PTR result = Run([&](HWND window) {
            ScriptWhen script(
                {{[&] { return ShowsProgress(window); }, [&] { way.close(window); }}});
            PressKey(window, VK_RETURN);
            EXPECT_EQ(script.StepsRun(), 1u) << way.way;
            // Read inside the script, because the control is gone once DoModal has returned.
            statusAtTheEnd = ControlText(window, IDC_STATUS_TEXT);
            ProcessPostedMessages(window);
        });
        EXPECT_EQ(result, IDCANCEL) << way.way;
        EXPECT_EQ(statusAtTheEnd, kStatusStopped) << way.way;
        EXPECT_FALSE(EntryExists(m_output)) << way.way;
    }
    EXPECT_TRUE(m_boxes.seen.empty());
}

// The drop waits in the queue when the question comes, as when the user drops while it is open.
TEST_F(JoinInProgressTest, ADropWhileTheOverwriteQuestionIsOpenIsNotTaken) {
    const std::string other = m_folder / "other.txt";
    WriteFileBytes(other, "x\n");
    WriteFileBytes(m_output, "old");
    m_boxes.answers = {IDNO};
    Run([&](HWND window) {
        // Posted before Enter, so that it is already waiting when the question's own message loop
        // starts and hands out messages to the main window too.
        PostDropFiles(window, {other});
        PressKey(window, VK_RETURN);
        EXPECT_EQ(g_droppedPaths, std::vector<std::string>{m_input});
        // Still the status of the first drop: answering No starts no join and sets no new text.
        EXPECT_EQ(ControlText(window, IDC_STATUS_TEXT), kStatusFileDropped);
        PressKey(window, VK_ESCAPE);
    });
    ASSERT_EQ(m_boxes.seen.size(), 1u);
    EXPECT_EQ(ReadFileBytes(m_output), "old");
}

}  // namespace

// Times the main window's join against the same join with a view that looks after no window,
// run for run in one process, each first in every other run: what keeping the window alive costs
// the join. Prints the medians and the ratio window/plain, and the share of the window's join
// spent looking after the window (in its progress calls), which the disk's noise does not touch.
//   strandel-window-join-speed.exe FILE [RUNS]
// The output, FILE's name with J, is removed after each run.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/StrandelApp.h"
#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "core/OutputPath.h"
#include "res/resource.h"
#include "toolkit/text/SystemCodePage.h"
#include "ui/StrandelDlg.h"

namespace {

// The command line's view when nothing is shown: count 2, no question.
class PlainView : public JoinView {
    std::string ReadCountText(size_t) override { return "2"; }
    void SetStatusText(const char*) override {}
    bool ConfirmOverwrite(const char*, const std::string&) override { return true; }
    void ReportCleanupFailure(const CException&) override {}
};

LARGE_INTEGER Now() {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return now;
}

double SecondsBetween(const LARGE_INTEGER& start, const LARGE_INTEGER& end) {
    LARGE_INTEGER frequency;
    ::QueryPerformanceFrequency(&frequency);
    return static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
}

// The main window, with the time that its progress calls take added up.
class TimedDialog : public CStrandelDlg {
  public:
    double progressSeconds = 0;

  protected:
    bool ShowProgress(uint64_t bytesRead, uint64_t totalBytes) override {
        const LARGE_INTEGER start = Now();
        const bool goOn = CStrandelDlg::ShowProgress(bytesRead, totalBytes);
        progressSeconds += SecondsBetween(start, Now());
        return goOn;
    }
};

struct Bench {
    TimedDialog* dialog = nullptr;
    HWND window = nullptr;
    std::string output;
    int runs = 5;
    std::vector<double> windowSeconds;
    std::vector<double> plainSeconds;
};
Bench s_bench;

template <typename Join>
double SecondsOf(Join join) {
    ::DeleteFileA(s_bench.output.c_str());
    const LARGE_INTEGER start = Now();
    join();
    return SecondsBetween(start, Now());
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs from inside the window's modal loop, as a press of OK does.
void CALLBACK RunBench(HWND, UINT, UINT_PTR timer, DWORD) {
    ::KillTimer(nullptr, timer);
    s_bench.window = s_bench.dialog->m_hWnd;
    ::SetDlgItemTextW(s_bench.window, IDC_COUNT_EDIT, L"2");
    const auto window = [] {
        ::SendMessageW(s_bench.window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    };
    const auto plain = [] {
        PlainView view;
        RunJoinCommand(view);
    };
    for (int run = 0; run < s_bench.runs; ++run) {
        if (run % 2 == 0) {
            s_bench.windowSeconds.push_back(SecondsOf(window));
            s_bench.plainSeconds.push_back(SecondsOf(plain));
        } else {
            s_bench.plainSeconds.push_back(SecondsOf(plain));
            s_bench.windowSeconds.push_back(SecondsOf(window));
        }
        std::printf("run %d: window %.3f s, plain %.3f s\n", run + 1, s_bench.windowSeconds.back(),
                    s_bench.plainSeconds.back());
        std::fflush(stdout);
    }
    ::DeleteFileA(s_bench.output.c_str());
    ::EndDialog(s_bench.window, IDCANCEL);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || !g_app.InitNames(::GetModuleHandleA(nullptr)))
        return 2;
    g_droppedPaths = {argv[1]};
    s_bench.output = MakeOutputPath(g_droppedPaths[0], SystemLeadBytes());
    if (argc > 2)
        s_bench.runs = std::atoi(argv[2]);
    TimedDialog dialog;
    g_app.m_pMainWnd = &dialog;
    s_bench.dialog = &dialog;
    // The window exists once its modal loop runs, which is where the timer comes.
    ::SetTimer(nullptr, 0, 1, RunBench);
    dialog.DoModal();
    std::vector<double> ratios;
    for (size_t i = 0; i < s_bench.windowSeconds.size(); ++i)
        ratios.push_back(s_bench.windowSeconds[i] / s_bench.plainSeconds[i]);
    std::printf(
        "window %.3f s, plain %.3f s (medians of %d runs), window/plain %.3f, median of the "
        "runs' ratios %.3f\n",
        Median(s_bench.windowSeconds), Median(s_bench.plainSeconds), s_bench.runs,
        Median(s_bench.windowSeconds) / Median(s_bench.plainSeconds), Median(ratios));
    double windowTotal = 0;
    for (double seconds : s_bench.windowSeconds)
        windowTotal += seconds;
    std::printf("the window's joins spent %.1f ms of %.0f ms (%.2f%%) in their progress calls\n",
                1000 * dialog.progressSeconds, 1000 * windowTotal,
                100 * dialog.progressSeconds / windowTotal);
    return 0;
}

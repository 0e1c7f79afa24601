#include "command/JoinCommand.h"

#include <cstdio>
#include <string>

#include "command/DroppedFile.h"
#include "command/ReadProgress.h"
#include "command/StatusTexts.h"
#include "core/GroupSize.h"
#include "core/LineJoiner.h"
#include "core/OutputPath.h"
#include "toolkit/files/Exceptions.h"
#include "toolkit/files/FileFind.h"
#include "toolkit/files/StdioFile.h"
#include "toolkit/text/SystemCodePage.h"

namespace {

// A file of one run. It is closed when the run ends, whichever way; a failure there is shown
// at once and dropped, so that the failure that ended the run still reaches the caller.
class RunFile : public CStdioFile {
  public:
    explicit RunFile(JoinView& view) : m_view(view) {}
    ~RunFile() override {
        try {
            Close();
        } catch (const CException& error) {
            m_view.ReportCleanupFailure(error);
        }
    }

  private:
    JoinView& m_view;
};

// A stopped run leaves no output behind: the user wants none of it, so the bytes still buffered
// are not wanted either, and a failure to write them is not reported.
void RemoveStoppedOutput(RunFile& output, const std::string& outputPath) {
    try {
        output.Close();
    } catch (const CException&) {
    }
    std::remove(outputPath.c_str());
}

}  // namespace

JoinOutcome RunJoinCommand(JoinView& view, CFileException* openFailure) {
    const std::string countText = view.ReadCountText(kMaxCountTextBytes);
    if (countText.empty()) {
        view.SetStatusText(kStatusCountMissing);
        return JoinOutcome::countMissing;
    }
    const int32_t groupSize = GroupSizeFromCountText(countText.c_str());
    const std::string outputPath = MakeOutputPath(g_droppedPath, SystemLeadBytes());

    // Released in reverse order: the output, then the input.
    RunFile input(view);
    RunFile output(view);
    if (!input.Open(g_droppedPath.c_str(), CStdioFile::modeRead, openFailure)) {
        view.SetStatusText(kStatusInputNotOpened);
        return JoinOutcome::inputNotOpened;
    }
    CFileFind finder;
    // Without a question only a new file is made: a file that another program put under the
    // output path after the test is asked about as if it had been there, and replaced only after
    // Yes.
    bool exists = finder.FindFile(outputPath.c_str());
    for (;;) {
        if (exists && !view.ConfirmOverwrite(kOverwriteQuestion))
            return JoinOutcome::overwriteDeclined;
        const unsigned create = exists ? CStdioFile::modeCreate : CStdioFile::modeCreateNew;
        if (output.Open(outputPath.c_str(), create | CStdioFile::modeWrite, openFailure))
            break;
        if (exists || !finder.FindFile(outputPath.c_str())) {
            view.SetStatusText(kStatusOutputNotOpened);
            return JoinOutcome::outputNotOpened;
        }
        exists = true;
    }
    output.ReadAheadWhenIdle(input);
    try {
        ReadProgress reported(input, input.SizeAtOpen(), view);
        JoinLines(reported, output, groupSize);
    } catch (const JoinStopped&) {
        RemoveStoppedOutput(output, outputPath);
        input.Close();
        view.SetStatusText(kStatusStopped);
        return JoinOutcome::stopped;
    }
    input.Close();
    output.Close();
    view.SetStatusText(kStatusJoined);
    return JoinOutcome::joined;
}

#include "command/JoinCommand.h"

#include <string>

#include "command/DroppedFile.h"
#include "command/ReadProgress.h"
#include "command/StatusTexts.h"
#include "core/GroupSize.h"
#include "core/OutputPath.h"
#include "core/TextJoiner.h"
#include "toolkit/files/Exceptions.h"
#include "toolkit/files/FileFind.h"
#include "toolkit/files/NativeFile.h"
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

// The final component of a path, as the question names the file.
std::string FileNameOf(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

// A stopped join leaves no output behind: the user wants none of it, so the bytes still buffered
// are not wanted either, and a failure to write them is not reported.
void RemoveStoppedOutput(RunFile& output, const std::string& outputPath) {
    try {
        output.Close();
    } catch (const CException&) {
    }
    native_file::Remove(outputPath);
}

// Joins one input into its output; sets no status text.
JoinOutcome JoinFile(JoinView& view,
                     const std::string& inputPath,
                     int32_t groupSize,
                     const char* question,
                     CFileException* openFailure) {
    const std::string outputPath = OutputPathOf(inputPath);

    // Released in reverse order: the output, then the input.
    RunFile input(view);
    RunFile output(view);
    if (!input.Open(inputPath.c_str(), CStdioFile::modeRead, openFailure))
        return JoinOutcome::inputNotOpened;
    CFileFind finder;
    // Without a question only a new file is made: a file that another program put under the
    // output path after the test is asked about as if it had been there, and replaced only after
    // Yes.
    bool exists = finder.FindFile(outputPath.c_str());
    for (;;) {
        if (exists) {
            const native_file::EntryId asked = native_file::IdentifyEntry(outputPath);
            if (!view.ConfirmOverwrite(question, FileNameOf(outputPath)))
                return JoinOutcome::overwriteDeclined;
            // Yes replaces the entry that stood there when the question was asked: another one
            // put in its place meanwhile, such as a link to a file elsewhere, is asked about anew.
            if (!(native_file::IdentifyEntry(outputPath) == asked)) {
                exists = finder.FindFile(outputPath.c_str());
                continue;
            }
        }
        const unsigned create = exists ? CStdioFile::modeCreate : CStdioFile::modeCreateNew;
        if (output.Open(outputPath.c_str(), create | CStdioFile::modeWrite, openFailure))
            break;
        if (exists || !finder.FindFile(outputPath.c_str()))
            return JoinOutcome::outputNotOpened;
        exists = true;
    }
    try {
        ReadProgress reported(input, input.SizeAtOpen(), view);
        JoinLines(reported, output, groupSize);
    } catch (const JoinStopped&) {
        RemoveStoppedOutput(output, outputPath);
        input.Close();
        return JoinOutcome::stopped;
    }
    input.Close();
    output.Close();
    return JoinOutcome::joined;
}

// One file, or none dropped yet, is told in the texts of a single join.
JoinOutcome JoinSingleFile(JoinView& view, int32_t groupSize, CFileException* openFailure) {
    const std::string inputPath = g_droppedPaths.empty() ? std::string() : g_droppedPaths[0];
    const JoinOutcome outcome =
        JoinFile(view, inputPath, groupSize, kOverwriteQuestion, openFailure);
    switch (outcome) {
        case JoinOutcome::inputNotOpened:
            view.SetStatusText(kStatusInputNotOpened);
            break;
        case JoinOutcome::outputNotOpened:
            view.SetStatusText(kStatusOutputNotOpened);
            break;
        case JoinOutcome::joined:
            view.SetStatusText(kStatusJoined);
            break;
        case JoinOutcome::stopped:
            view.SetStatusText(kStatusStopped);
            break;
        case JoinOutcome::countMissing:
        case JoinOutcome::overwriteDeclined:
            break;
    }
    return outcome;
}

// Every file of the drop in turn. One that is not joined (a folder, a file that cannot be
// opened, an output that may not be replaced) is counted and the run goes on; a failure during
// a join ends the run at that file, and the count of those joined before it is shown too. Stop
// ends the whole run; the outputs joined before stay.
JoinOutcome JoinEveryFile(JoinView& view, int32_t groupSize, CFileException* openFailure) {
    const size_t total = g_droppedPaths.size();
    size_t joined = 0;
    JoinOutcome outcome = JoinOutcome::joined;
    try {
        for (const std::string& inputPath : g_droppedPaths) {
            outcome = JoinFile(view, inputPath, groupSize, kOverwriteNamedQuestion, openFailure);
            if (outcome == JoinOutcome::stopped) {
                view.SetStatusText(kStatusStopped);
                return outcome;
            }
            if (outcome == JoinOutcome::joined)
                ++joined;
        }
    } catch (...) {
        view.SetStatusText(WithNumbers(kStatusFilesJoined, total, joined).c_str());
        throw;
    }
    view.SetStatusText(WithNumbers(kStatusFilesJoined, total, joined).c_str());
    return outcome;
}

}  // namespace

// The system opens some paths under another name (Windows: a.txt. as a.txt), and the output
// goes next to the file opened.
std::string OutputPathOf(const std::string& inputPath) {
    return MakeOutputPath(native_file::PathAsOpened(inputPath), SystemLeadBytes());
}

JoinOutcome RunJoinCommand(JoinView& view, CFileException* openFailure) {
    const std::string countText = view.ReadCountText(kMaxCountTextBytes);
    if (countText.empty()) {
        view.SetStatusText(kStatusCountMissing);
        return JoinOutcome::countMissing;
    }
    const int32_t groupSize = GroupSizeFromCountText(countText.c_str());
    if (g_droppedPaths.size() <= 1)
        return JoinSingleFile(view, groupSize, openFailure);
    return JoinEveryFile(view, groupSize, openFailure);
}

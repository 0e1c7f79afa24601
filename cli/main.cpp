#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/Console.h"
#include "cli/StandardStreams.h"
#include "cli/Terminal.h"
#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/ReadProgress.h"
#include "core/GroupSize.h"
#include "core/TextJoiner.h"
#include "res/Version.h"
#include "toolkit/files/Exceptions.h"

namespace {

constexpr char kVersion[] = STRANDEL_VERSION_TEXT "\n";

enum ExitStatus { exitJoined = 0, exitNotJoined = 1, exitUsage = 2, exitFailed = 3 };

enum class Answer { ask, yes, no };

void ReportRunFailure(Console& console, const CException& error) {
    if (const auto* file = dynamic_cast<const CFileException*>(&error))
        console.Complain(terminal::PathText(file->m_fileName), console.CauseText(file->m_osError));
    else if (dynamic_cast<const CMemoryException*>(&error) != nullptr)
        console.Complain(terminal::Text(console.Texts().outOfMemory));
    else
        console.Complain(terminal::PathText(error.GetErrorMessage()));
}

// The join command's window, on a terminal. The outcome that the command returns is told in the
// shell's own words, so the window's status texts go nowhere.
class TerminalView : public JoinView {
  public:
    TerminalView(Console& console, std::string countText, Answer answer, std::string outputName)
        : m_console(console),
          m_countText(std::move(countText)),
          m_answer(answer),
          m_outputName(std::move(outputName)) {}

    std::string ReadCountText(size_t maxBytes) override { return m_countText.substr(0, maxBytes); }

    void SetStatusText(const char*) override {}

    // Without a terminal to ask on and without -y, the answer is No.
    bool ConfirmOverwrite(const char*, const std::string&) override {
        if (m_answer == Answer::yes)
            return true;
        if (m_answer == Answer::ask && terminal::InputIsInteractive()) {
            if (!m_console.Ask(m_console.Fill(m_console.Texts().question, m_outputName)))
                return false;
            std::string reply;
            if (!std::getline(std::cin, reply))
                return false;
            return reply == "y" || reply == "Y" || reply == "yes" || reply == "Yes";
        }
        // Nobody was asked, so say why nothing was written.
        m_console.Complain(m_outputName, terminal::Text(m_console.Texts().outputKept));
        return false;
    }

    void ReportCleanupFailure(const CException& error) override {
        ReportRunFailure(m_console, error);
    }

    bool ShowProgress(uint64_t bytesRead, uint64_t totalBytes) override {
        m_console.ShowProgress(bytesRead, totalBytes);
        return true;
    }

  private:
    Console& m_console;
    std::string m_countText;
    Answer m_answer;
    std::string m_outputName;
};

int UsageError(Console& console, const std::string& problem) {
    const MessageTexts& texts = console.Texts();
    console.Complain(problem);
    console.Explain(terminal::Text(texts.usage));
    console.Explain(terminal::Text(texts.tryHelp));
    return exitUsage;
}

// An argument that starts with "-" is an operand where an operand can start so: "-" alone is
// standard input, and a minus sign before a digit a count, so that "-2" is the count -2
// without "--".
bool LooksLikeOption(const char* argument) {
    return argument[0] == '-' && argument[1] != '\0' && !(argument[1] >= '0' && argument[1] <= '9');
}

// An optional sign, then digits, and nothing else.
bool IsWholeNumber(const std::string& text) {
    const size_t digits = text[0] == '+' || text[0] == '-' ? 1 : 0;
    return text.size() > digits &&
           text.find_first_not_of("0123456789", digits) == std::string::npos;
}

// Joins FILE into its output next to it, asking before an existing output is replaced.
int JoinFile(Console& console,
             const std::string& countText,
             const terminal::Argument& file,
             Answer answer) {
    const MessageTexts& texts = console.Texts();
    // The code page would name another file in its place: nothing is read or written.
    if (!file.held) {
        console.Complain(file.shown, console.CauseText(Cause::nameNotHeld));
        return exitNotJoined;
    }
    g_droppedPaths = {file.text};
    const std::string outputName = terminal::PathText(OutputPathOf(g_droppedPaths[0]));
    TerminalView view(console, countText, answer, outputName);
    console.AllowProgress(true);
    CFileException openFailure(CFileException::genericException, 0, "");
    try {
        switch (RunJoinCommand(view, &openFailure)) {
            // Named, so that a user who meant the filter finds the rows.
            case JoinOutcome::joined:
                console.Say(console.Fill(texts.joined, outputName) + "\n");
                return exitJoined;
            case JoinOutcome::countMissing:
                console.Complain(terminal::Text(texts.countEmpty));
                return exitNotJoined;
            case JoinOutcome::inputNotOpened:
            case JoinOutcome::outputNotOpened:
                console.Complain(terminal::PathText(openFailure.m_fileName),
                                 console.CauseText(openFailure.m_osError));
                return exitNotJoined;
            case JoinOutcome::overwriteDeclined:
            case JoinOutcome::stopped:  // the terminal's view never asks to stop
                return exitNotJoined;
        }
    } catch (const CException& error) {
        ReportRunFailure(console, error);
    } catch (const std::bad_alloc&) {
        console.Complain(terminal::Text(texts.outOfMemory));
    }
    return exitFailed;
}

// Joins standard input into standard output: no file, no question, no completion text.
int JoinStandardStreams(Console& console, const std::string& countText) {
    const MessageTexts& texts = console.Texts();
    TerminalView view(console, countText, Answer::no, std::string());
    const std::string count = view.ReadCountText(kMaxCountTextBytes);
    if (count.empty()) {
        console.Complain(terminal::Text(texts.countEmpty));
        return exitNotJoined;
    }
    // Read while it is written, the file would never end, or lose what it held.
    if (terminal::OutputIsInput()) {
        console.Complain(terminal::Text(texts.outputIsInput));
        return exitNotJoined;
    }
    // On the terminal that shows the joined text, a progress line would run through it; on the
    // terminal that the text is typed into, through what the user types.
    console.AllowProgress(!terminal::IsTerminal(terminal::Stream::output) &&
                          !terminal::InputIsInteractive());
    try {
        StandardInput input;
        StandardOutput output;
        ReadProgress reported(input, terminal::InputBytesLeft(), view);
        JoinLines(reported, output, GroupSizeFromCountText(count.c_str()));
        output.Flush();
        return exitJoined;
    } catch (const StreamFailure& failure) {
        if (failure.stream == StreamFailure::output)
            console.ReportOutputFailure(failure.osError);
        else
            console.Complain(terminal::Text(texts.standardInput),
                             console.CauseText(failure.osError));
    } catch (const std::bad_alloc&) {
        console.Complain(terminal::Text(texts.outOfMemory));
    }
    return exitFailed;
}

int Run(Console& console, const std::vector<terminal::Argument>& arguments) {
    const MessageTexts& texts = console.Texts();
    Answer answer = Answer::ask;
    std::vector<const terminal::Argument*> operands;
    bool optionsEnded = false;
    for (const terminal::Argument& each : arguments) {
        const char* argument = each.text.c_str();
        if (optionsEnded || !LooksLikeOption(argument)) {
            operands.push_back(&each);
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "--help") == 0) {
            console.Say(terminal::Text(texts.help));
            return exitJoined;
        } else if (std::strcmp(argument, "--version") == 0) {
            console.Say(kVersion);
            return exitJoined;
        } else if (std::strcmp(argument, "-y") == 0 || std::strcmp(argument, "--yes") == 0) {
            if (answer == Answer::no)
                return UsageError(console, terminal::Text(texts.answersConflict));
            answer = Answer::yes;
        } else if (std::strcmp(argument, "-n") == 0 || std::strcmp(argument, "--no") == 0) {
            if (answer == Answer::yes)
                return UsageError(console, terminal::Text(texts.answersConflict));
            answer = Answer::no;
        } else {
            return UsageError(console, console.Fill(texts.unknownOption, each.shown));
        }
    }
    if (operands.empty())
        return UsageError(console, terminal::Text(texts.countMissing));
    if (operands.size() > 2)
        return UsageError(console, console.Fill(texts.extraOperand, operands[2]->shown));
    const std::string& countText = operands[0]->text;
    // A file name taken for COUNT, as with the operands swapped, would be the count 0.
    if (!countText.empty() && !IsWholeNumber(countText))
        return UsageError(console, console.Fill(texts.countNotNumber, operands[0]->shown));
    if (operands.size() == 1 || operands[1]->text == "-")
        return JoinStandardStreams(console, countText);
    return JoinFile(console, countText, *operands[1], answer);
}

// A hook for the tests alone: STRANDEL_PROGRESS_DELAY_MS, in decimal digits, replaces the
// second that a join runs before it shows its progress, so that a test sees the progress line
// without an input that takes seconds to arrive. Users have no reason to set it.
std::chrono::milliseconds ProgressDelay() {
    const std::chrono::milliseconds usual(1000);
    const char* text = std::getenv("STRANDEL_PROGRESS_DELAY_MS");
    if (text == nullptr || *text == '\0' || std::strlen(text) > 6 ||
        std::strspn(text, "0123456789") != std::strlen(text))
        return usual;
    return std::chrono::milliseconds(std::atol(text));
}

}  // namespace

int main(int argc, char** argv) {
    terminal::UseEnvironmentLocale();
    terminal::FailWritesBeyondSizeLimit();
    Console console(terminal::MessageLanguage(), ProgressDelay());
    const int status = Run(console, terminal::ProgramArguments(argc, argv));
    // A message or a text that did not reach the user is a failure like any other write.
    return console.Finish() ? status : exitFailed;
}

#include <cstring>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "cli/Terminal.h"
#include "command/DroppedFile.h"
#include "command/JoinCommand.h"
#include "command/StatusTexts.h"
#include "res/Version.h"
#include "toolkit/Exceptions.h"

namespace {

constexpr char kUsage[] = "usage: strandel-join [-y|--yes] [-n|--no] COUNT FILE\n";
constexpr char kVersion[] = STRANDEL_VERSION_TEXT "\n";
constexpr char kOutputKept[] = "The output file exists and was left as it is (-y replaces it).\n";

enum ExitStatus { exitJoined = 0, exitNotJoined = 1, exitUsage = 2, exitFailed = 3 };

enum class Answer { ask, yes, no };

class TerminalView : public JoinView {
  public:
    TerminalView(std::string countText, Answer answer)
        : m_countText(std::move(countText)), m_answer(answer) {}

    std::string ReadCountText(size_t maxBytes) override { return m_countText.substr(0, maxBytes); }

    void SetStatusText(const char* text) override { m_statusText = text; }

    // Without a terminal to ask on and without -y, the answer is No.
    bool ConfirmOverwrite(const char* question) override {
        if (m_answer == Answer::yes)
            return true;
        if (m_answer == Answer::ask && terminal::InputIsInteractive()) {
            terminal::WriteError(std::string(question) + " [y/N] ");
            std::string reply;
            if (!std::getline(std::cin, reply))
                return false;
            return reply == "y" || reply == "Y" || reply == "yes" || reply == "Yes";
        }
        // Nobody was asked, so say why nothing was written.
        terminal::WriteError(kOutputKept);
        return false;
    }

    void ReportCleanupFailure(const CException& error) override {
        terminal::WriteError("Error during clean-up: " + error.GetErrorMessage() + "\n");
    }

    const std::string& StatusText() const { return m_statusText; }

  private:
    std::string m_countText;
    Answer m_answer;
    std::string m_statusText;
};

int UsageError() {
    terminal::WriteError(kUsage);
    return exitUsage;
}

// An argument that starts with "-" is an operand where an operand can start so: "-" alone is a
// name, and a minus sign before a digit a count, so that "-2" is the count -2 without "--".
bool LooksLikeOption(const char* argument) {
    return argument[0] == '-' && argument[1] != '\0' && !(argument[1] >= '0' && argument[1] <= '9');
}

}  // namespace

int main(int argc, char** argv) {
    terminal::UseEnvironmentLocale();
    Answer answer = Answer::ask;
    std::vector<terminal::Argument> operands;
    bool optionsEnded = false;
    for (const terminal::Argument& each : terminal::ProgramArguments(argc, argv)) {
        const char* argument = each.text.c_str();
        if (optionsEnded || !LooksLikeOption(argument)) {
            operands.push_back(each);
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (std::strcmp(argument, "--help") == 0) {
            terminal::WriteOut(kUsage);
            return exitJoined;
        } else if (std::strcmp(argument, "--version") == 0) {
            terminal::WriteOut(kVersion);
            return exitJoined;
        } else if (std::strcmp(argument, "-y") == 0 || std::strcmp(argument, "--yes") == 0) {
            if (answer == Answer::no)
                return UsageError();
            answer = Answer::yes;
        } else if (std::strcmp(argument, "-n") == 0 || std::strcmp(argument, "--no") == 0) {
            if (answer == Answer::yes)
                return UsageError();
            answer = Answer::no;
        } else {
            return UsageError();
        }
    }
    if (operands.size() != 2)
        return UsageError();
    // The code page would name another file in its place: nothing is read or written.
    if (!operands[1].held) {
        terminal::WriteError(std::string(kStatusNameNotHeld) + "\n");
        return exitNotJoined;
    }

    TerminalView view(operands[0].text, answer);
    g_droppedPath = operands[1].text;
    try {
        const JoinOutcome outcome = RunJoinCommand(view);
        if (outcome == JoinOutcome::joined) {
            terminal::WriteOut(view.StatusText() + "\n");
            return exitJoined;
        }
        if (!view.StatusText().empty())
            terminal::WriteError(view.StatusText() + "\n");
        return exitNotJoined;
    } catch (const CException& error) {
        terminal::WriteError(error.GetErrorMessage() + "\n");
    } catch (const std::bad_alloc&) {
        terminal::WriteError(CMemoryException().GetErrorMessage() + "\n");
    }
    return exitFailed;
}

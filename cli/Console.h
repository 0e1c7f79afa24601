#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "cli/Messages.h"

// What strandel-join tells the user, in the user's language. Every write to standard output
// and standard error is checked, and the progress line is cleared before anything else is
// written. Texts given as `const char*` are the program's own (UTF-8); std::string texts are
// text for the terminal already (see terminal::Text).
class Console {
  public:
    // The progress line of a join appears once the join has run for `progressDelay`.
    Console(Language language, std::chrono::milliseconds progressDelay);

    const MessageTexts& Texts() const { return m_texts; }

    // Writes on standard output: `text` as it is, or a line.
    void Say(const std::string& text);
    void SayLine(const char* text);
    // Writes a line on standard error as it is.
    void Explain(const std::string& line);
    // Writes "strandel-join: TEXT" as a line on standard error.
    void Complain(const std::string& text);
    // Writes "strandel-join: NAME: CAUSE" as a line on standard error.
    void Complain(const std::string& name, const std::string& cause);
    // Writes a question, without a line end, on standard error; false when that fails.
    bool Ask(const std::string& question);

    // The words for an operating system's error number or a refusal number of the file layer.
    std::string CauseText(long error) const;
    std::string CauseText(Cause cause) const;
    // A text of the program with its "%1" replaced by `name`, a name as PathText gives it.
    std::string Fill(const char* text, const std::string& name) const;

    // Shows the progress line from now on where standard error is a terminal.
    void AllowProgress(bool allowed);
    // A join that has run for the progress delay or longer shows how far it has come in one line
    // that is written over, a few times a second.
    void ShowProgress(uint64_t bytesRead, uint64_t totalBytes);

    // Tells once that standard output failed with the operating system's `error`.
    void ReportOutputFailure(long error);

    // Ends the output; false when any write failed, the last one included.
    bool Finish();

  private:
    using Clock = std::chrono::steady_clock;

    // False when the write failed.
    bool Write(bool toOutput, const std::string& text);
    void ClearProgress();

    const Language m_language;
    const MessageTexts& m_texts;
    const std::chrono::milliseconds m_progressDelay;
    bool m_writeFailed = false;
    bool m_outputFailureReported = false;
    bool m_showsProgress = false;
    bool m_joinStarted = false;
    Clock::time_point m_joinStart;
    Clock::time_point m_nextProgress;
    // Columns the progress line took when it was written; 0 when none is shown. The cursor
    // stands at its start.
    size_t m_progressWidth = 0;
};

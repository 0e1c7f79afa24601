#include "cli/Console.h"

#include <cstdio>

#include "cli/SystemError.h"
#include "cli/Terminal.h"

namespace {

constexpr char kProgramPrefix[] = "strandel-join: ";

// Binary units, with one decimal from KiB on.
std::string ByteCount(double bytes) {
    static const char* const kUnits[] = {"B", "KiB", "MiB", "GiB", "TiB"};
    int unit = 0;
    // Stops at TiB, the last entry of kUnits, however large the count; 1536 is divided once and
    // gives "1.5 KiB".
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}

// The progress line's text, such as "37%  380.2 MiB / 1.0 GiB  312.5 MiB/s"; without the
// percentage and the total when the size of the input is not known (0).
std::string ProgressText(uint64_t bytesRead, uint64_t totalBytes, double seconds) {
    std::string text;
    if (totalBytes != 0) {
        // A file that grows while it is read stops at 100%.
        const uint64_t percent = bytesRead >= totalBytes ? 100 : bytesRead * 100 / totalBytes;
        text = std::to_string(percent) + "%  ";
    }
    text += ByteCount(static_cast<double>(bytesRead));
    if (totalBytes != 0)
        text += " / " + ByteCount(static_cast<double>(totalBytes));
    if (seconds > 0)
        text += "  " + ByteCount(static_cast<double>(bytesRead) / seconds) + "/s";
    return text;
}

}  // namespace

Console::Console(Language language, std::chrono::milliseconds progressDelay)
    : m_language(language), m_texts(MessagesIn(language)), m_progressDelay(progressDelay) {}

void Console::Say(const std::string& text) {
    Write(true, text);
}

void Console::SayLine(const char* text) {
    Write(true, terminal::Text(text) + "\n");
}

void Console::Explain(const std::string& line) {
    Write(false, line + "\n");
}

void Console::Complain(const std::string& text) {
    Write(false, kProgramPrefix + text + "\n");
}

void Console::Complain(const std::string& name, const std::string& cause) {
    Complain(name + ": " + cause);
}

bool Console::Ask(const std::string& question) {
    return Write(false, kProgramPrefix + question);
}

// Tries the program's own words first, then the system's, then the bare number, as in "error 5".
// Cause::other must not reach the overload below: it equals kCauseCount and would index past the
// end of causes.
std::string Console::CauseText(long error) const {
    const Cause cause = CauseOf(error);
    if (cause != Cause::other)
        return CauseText(cause);
    const std::string text = SystemErrorText(error, m_language);
    return text.empty() ? Fill(m_texts.unknownError, std::to_string(error)) : text;
}

std::string Console::CauseText(Cause cause) const {
    return terminal::Text(m_texts.causes[static_cast<int>(cause)]);
}

// A name quoted for the shell (see ShownName) brings its own quotes, in place of the text's.
std::string Console::Fill(const char* text, const std::string& name) const {
    std::string filled = terminal::Text(text);
    const size_t quoted = filled.find("'%1'");
    if (!name.empty() && name[0] == '\'' && quoted != std::string::npos) {
        filled.replace(quoted, 4, name);
        return filled;
    }
    const size_t at = filled.find("%1");
    if (at != std::string::npos)
        filled.replace(at, 2, name);
    return filled;
}

void Console::AllowProgress(bool allowed) {
    // The line is rewritten by means of "\r", which in a file or a pipe would only pile up copies.
    m_showsProgress = allowed && terminal::IsTerminal(terminal::Stream::error);
}

void Console::ShowProgress(uint64_t bytesRead, uint64_t totalBytes) {
    if (!m_showsProgress)
        return;
    const Clock::time_point now = Clock::now();
    if (!m_joinStarted) {
        m_joinStarted = true;
        m_joinStart = now;
        m_nextProgress = now + m_progressDelay;
        return;
    }
    if (now < m_nextProgress)
        return;
    m_nextProgress = now + std::chrono::milliseconds(250);
    const double seconds = std::chrono::duration<double>(now - m_joinStart).count();
    std::string line = kProgramPrefix + ProgressText(bytesRead, totalBytes, seconds);
    // Short of the last column, measured anew each time: a line that reaches it starts a new row
    // on many terminals. The text is ASCII, a column a byte.
    const size_t columns = terminal::ErrorColumns();
    if (columns > 1 && line.size() > columns - 1)
        line.resize(columns - 1);
    // The cursor waits at the line's start, so whatever a resize made of the line, the next
    // one starts where it started.
    const std::string erased = m_progressWidth != 0 ? terminal::ErasedLine(m_progressWidth) : "";
    const std::string update = erased + line + "\r";
    m_progressWidth = 0;
    if (terminal::Write(terminal::Stream::error, update) != 0) {
        m_writeFailed = true;
        m_showsProgress = false;
        return;
    }
    m_progressWidth = line.size();
}

bool Console::Finish() {
    ClearProgress();
    if (const long error = terminal::CloseOutput())
        ReportOutputFailure(error);
    return !m_writeFailed;
}

bool Console::Write(bool toOutput, const std::string& text) {
    ClearProgress();
    const long error =
        terminal::Write(toOutput ? terminal::Stream::output : terminal::Stream::error, text);
    if (error == 0)
        return true;
    // A failure on standard error is only recorded. One on standard output is also reported,
    // through a nested Write to standard error, which never reports in turn, so the recursion ends
    // there.
    m_writeFailed = true;
    if (toOutput)
        ReportOutputFailure(error);
    return false;
}

// The line is erased, so that the terminal shows what it showed before.
void Console::ClearProgress() {
    if (m_progressWidth == 0)
        return;
    const std::string erased = terminal::ErasedLine(m_progressWidth);
    m_progressWidth = 0;
    if (terminal::Write(terminal::Stream::error, erased) != 0)
        m_writeFailed = true;
}

// Once: whatever else was meant for standard output fails the same way, its close included.
void Console::ReportOutputFailure(long error) {
    // Finish comes here without going through Write, so the flag has to be set here too.
    m_writeFailed = true;
    if (m_outputFailureReported)
        return;
    m_outputFailureReported = true;
    Complain(terminal::Text(m_texts.standardOutput), CauseText(error));
}

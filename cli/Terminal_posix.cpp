#include "cli/Terminal.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>

#include "cli/ShownName.h"
#include "toolkit/files/NativeFile.h"

namespace terminal {

namespace {

int NumberOf(Stream stream) {
    return stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO;
}

// Characters of the locale's codeset that the terminal prints.
size_t PrintableInLocale(const char* text, size_t size) {
    std::mbstate_t state{};
    wchar_t character = 0;
    const size_t length = std::mbrtowc(&character, text, size, &state);
    if (length == 0 || length > size || !std::iswprint(static_cast<wint_t>(character)))
        return 0;
    return length;
}

}  // namespace

long Write(Stream stream, const std::string& text) {
    size_t written = 0;
    return native_file::WriteAll(NumberOf(stream), text.data(), text.size(), written,
                                 native_file::WriteAt::position);
}

bool IsTerminal(Stream stream) {
    return isatty(NumberOf(stream)) == 1;
}

bool InputIsInteractive() {
    return isatty(STDIN_FILENO) == 1;
}

void UseEnvironmentLocale() {
    std::setlocale(LC_CTYPE, "");
}

void FailWritesBeyondSizeLimit() {
    signal(SIGXFSZ, SIG_IGN);
}

Language MessageLanguage() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return std::strncmp(value, "ja", 2) == 0 ? Language::japanese : Language::english;
    }
    return Language::english;
}

// A locale of another codeset (ja_JP.eucJP, say) gets the text in that codeset. Where it cannot
// hold the text, as when the locale named is not installed and plain ASCII is left, UTF-8 is
// the best guess at what the terminal shows.
std::string Text(const char* programText) {
    const char* codeset = nl_langinfo(CODESET);
    if (std::strcmp(codeset, "UTF-8") == 0)
        return programText;
    const iconv_t conversion = iconv_open(codeset, "UTF-8");
    if (conversion == reinterpret_cast<iconv_t>(-1))
        return programText;
    size_t inputLeft = std::strlen(programText);
    std::string converted(inputLeft * 2 + 4, '\0');
    char* input = const_cast<char*>(programText);
    char* output = &converted[0];
    size_t outputLeft = converted.size();
    const size_t result = iconv(conversion, &input, &inputLeft, &output, &outputLeft);
    iconv_close(conversion);
    if (result == static_cast<size_t>(-1))
        return programText;
    converted.resize(converted.size() - outputLeft);
    return converted;
}

// File names are bytes in the locale's codeset already.
std::string PathText(const std::string& path) {
    return ShownName(path, PrintableInLocale);
}

// The file system takes names as bytes, so every argument is held as it is.
std::vector<Argument> ProgramArguments(int argc, char** argv) {
    std::vector<Argument> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back({argv[i], true, PathText(argv[i])});
    return arguments;
}

// An input that has nothing for the moment (non-blocking) is waited on, as a blocking one is.
long ReadInput(char* buffer, size_t capacity, size_t& bytesRead) {
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, capacity);
        if (n >= 0) {
            bytesRead = static_cast<size_t>(n);
            return 0;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            pollfd data = {STDIN_FILENO, POLLIN, 0};
            if (poll(&data, 1, -1) < 0 && errno != EINTR)
                return errno;
        } else if (errno != EINTR) {
            return errno;
        }
    }
}

long WriteOutput(const char* data, size_t size) {
    size_t written = 0;
    return native_file::WriteAll(STDOUT_FILENO, data, size, written,
                                 native_file::WriteAt::position);
}

uint64_t InputBytesLeft() {
    struct stat status;
    if (fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode))
        return 0;
    const off_t position = lseek(STDIN_FILENO, 0, SEEK_CUR);
    if (position < 0 || position > status.st_size)
        return 0;
    return static_cast<uint64_t>(status.st_size - position);
}

// Only a regular file can be both: a terminal is often standard input and output at once.
bool OutputIsInput() {
    struct stat input;
    struct stat output;
    return fstat(STDIN_FILENO, &input) == 0 && fstat(STDOUT_FILENO, &output) == 0 &&
           S_ISREG(input.st_mode) && input.st_dev == output.st_dev && input.st_ino == output.st_ino;
}

size_t ErrorColumns() {
    winsize size{};
    return ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

// Erased to the end of the screen: a line that a narrower terminal has broken into rows goes
// with all its rows.
std::string ErasedLine(size_t) {
    return "\033[J";
}

long CloseOutput() {
    return close(STDOUT_FILENO) == 0 ? 0 : errno;
}

}  // namespace terminal

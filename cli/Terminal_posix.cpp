#include "cli/Terminal.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace terminal {

namespace {

long WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

int NumberOf(Stream stream) {
    return stream == Stream::output ? STDOUT_FILENO : STDERR_FILENO;
}

}  // namespace

long Write(Stream stream, const std::string& text) {
    return WriteAll(NumberOf(stream), text.data(), text.size());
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
    return path;
}

// The file system takes names as bytes, so every argument is held as it is.
std::vector<Argument> ProgramArguments(int argc, char** argv) {
    std::vector<Argument> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back({argv[i], true, argv[i]});
    return arguments;
}

long ReadInput(char* buffer, size_t capacity, size_t& bytesRead) {
    for (;;) {
        const ssize_t n = read(STDIN_FILENO, buffer, capacity);
        if (n >= 0) {
            bytesRead = static_cast<size_t>(n);
            return 0;
        }
        if (errno != EINTR)
            return errno;
    }
}

long WriteOutput(const char* data, size_t size) {
    return WriteAll(STDOUT_FILENO, data, size);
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

long CloseOutput() {
    return close(STDOUT_FILENO) == 0 ? 0 : errno;
}

}  // namespace terminal

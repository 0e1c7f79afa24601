#include "cli/Terminal.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>

namespace terminal {

void WriteOut(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

void WriteError(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
}

bool InputIsInteractive() {
    return isatty(STDIN_FILENO) == 1;
}

void UseEnvironmentLocale() {
    std::setlocale(LC_CTYPE, "");
}

// The file system takes names as bytes, so every argument is held as it is.
std::vector<Argument> ProgramArguments(int argc, char** argv) {
    std::vector<Argument> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.push_back({argv[i], true});
    return arguments;
}

}  // namespace terminal

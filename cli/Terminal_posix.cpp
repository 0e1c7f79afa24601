#include "cli/Terminal.h"

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <iostream>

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

bool ReadAnswer(std::string& answer) {
    return static_cast<bool>(std::getline(std::cin, answer));
}

void UseEnvironmentLocale() {
    std::setlocale(LC_CTYPE, "");
}

}  // namespace terminal

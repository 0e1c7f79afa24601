#pragma once

#include <string>
#include <vector>

// The shell's side of the command-line front end, one implementation per platform.
namespace terminal {

// Writes program text (code page 932 on Windows, UTF-8 elsewhere) in the terminal's encoding.
void WriteOut(const std::string& text);
void WriteError(const std::string& text);

// True when standard input is an interactive terminal.
bool InputIsInteractive();

// Sets up the program's code page from the environment, before any path is looked at.
void UseEnvironmentLocale();

// One argument of the command line in the program's code page. `held` is false when the code
// page cannot hold it exactly (Windows: a character that the ANSI code page lacks); its text
// then names nothing and has the default character in place of the others.
struct Argument {
    std::string text;
    bool held;
};

// The arguments after the program's name.
std::vector<Argument> ProgramArguments(int argc, char** argv);

}  // namespace terminal

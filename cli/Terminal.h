#pragma once

#include <string>

// The shell's side of the command-line front end, one implementation per platform.
namespace terminal {

// Writes program text (code page 932 on Windows, UTF-8 elsewhere) in the terminal's encoding.
void WriteOut(const std::string& text);
void WriteError(const std::string& text);

// True when standard input is an interactive terminal.
bool InputIsInteractive();

// Reads one line of the user's answer; false at the end of the input.
bool ReadAnswer(std::string& answer);

// Sets up the program's code page from the environment, before any path is looked at.
void UseEnvironmentLocale();

}  // namespace terminal

#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/Messages.h"

// The shell's side of the command-line front end, one implementation per platform.
//
// Messages are composed as text for the terminal: on Windows UTF-8, which reaches a console as
// Unicode and anything else in the console's (or else the ANSI) code page; elsewhere the
// bytes of the locale's codeset, in which file names already are.
namespace terminal {

enum class Stream { output, error };

// Writes a message; "\n" ends a line. Returns 0 or the operating system's error number.
long Write(Stream stream, const std::string& text);

// True when the stream is an interactive terminal (on Windows a console).
bool IsTerminal(Stream stream);
bool InputIsInteractive();

// Sets up the program's code page from the environment, before any path is looked at.
void UseEnvironmentLocale();

// Makes a write beyond the file-size limit (ulimit -f) fail like any other write, where the
// system would end the program instead.
void FailWritesBeyondSizeLimit();

// Japanese where the locale (Linux: LC_ALL, else LC_MESSAGES, else LANG) or the user's
// interface language (Windows) is Japanese; English otherwise.
Language MessageLanguage();

// A text of the program (UTF-8) as text for the terminal.
std::string Text(const char* programText);
// A path in the program's code page as text for the terminal, quoted as ShownName does where
// it holds what the terminal would not show as it is.
std::string PathText(const std::string& path);

// One argument of the command line in the program's code page (on Windows UTF-8). `held` is
// false when that cannot hold it exactly (Windows: a lone surrogate, which UTF-8 lacks); its text
// then names nothing. `shown` is the argument as the user typed it, as text for the terminal,
// quoted as a path is.
struct Argument {
    std::string text;
    bool held;
    std::string shown;
};

// The arguments after the program's name.
std::vector<Argument> ProgramArguments(int argc, char** argv);

// Standard input and output as bytes, for a join from one to the other. Each returns 0 or the
// operating system's error number; the end of the input reads 0 bytes.
long ReadInput(char* buffer, size_t capacity, size_t& bytesRead);
long WriteOutput(const char* data, size_t size);

// The bytes left in standard input when it is a file; 0 when that is not known.
uint64_t InputBytesLeft();

// True when standard output is the very file that standard input reads, in any open mode.
bool OutputIsInput();

// The width of the terminal on standard error now, in columns; 0 when it is not known.
size_t ErrorColumns();
// What erases a line that starts where the cursor stands, and `columns` wide when it was
// written, leaving the cursor there.
std::string ErasedLine(size_t columns);

// Closes standard output at the end of the program, where a deferred write failure shows.
long CloseOutput();

}  // namespace terminal

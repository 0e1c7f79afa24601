#pragma once

#include <string>

// The system shows text in UTF-16. The program holds two kinds of narrow text, each in a code page
// of its own, and converts each from its own when it hands it over.

// A text of the program's own, such as a status text or the overwrite question: they are written
// for code page 932, whatever the system's ANSI code page is.
std::wstring WideFromProgramText(const char* text);

// A text that came from the system in its ANSI code page: a path, or a name derived from one.
std::wstring WideFromAnsi(const std::string& text);

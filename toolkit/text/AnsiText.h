#pragma once

#include <string>

// Windows: text that the system gives as wide characters, such as a dropped file's name or the
// command line, in the ANSI code page that every path and text of the program is in.

// Converts `wide` into `ansi` without near characters. Returns true only when the code page
// holds every character, so that `ansi` names exactly what `wide` names; otherwise `ansi` has the
// code page's default character in place of the others and must not be used as a name.
bool AnsiFromWide(const std::wstring& wide, std::string& ansi);

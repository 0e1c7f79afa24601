#pragma once

#include <string>

// Windows takes and gives text in UTF-16. The program holds paths, names and the terminal's texts
// in UTF-8, and its own window texts in code page 932; every conversion between them is made
// here.

constexpr unsigned kUtf8CodePage = 65001;

std::wstring WideFromBytes(const std::string& bytes, unsigned codePage);
// A character that `codePage` lacks becomes its default character, never a near one (é does
// not become e), so that a name never turns into the name of another file.
std::string BytesFromWide(const std::wstring& wide, unsigned codePage);

// Paths and names, which the program holds in UTF-8.
std::wstring WideFromUtf8(const std::string& text);
std::string Utf8FromWide(const std::wstring& text);
// False when `wide` holds a lone surrogate: a file name may, but UTF-8 cannot, so its UTF-8
// form would name another file.
bool HoldsOnlyWholeCharacters(const std::wstring& wide);

// A text of the program's own, such as a status text or the overwrite question: they are written
// for code page 932, whatever the system's ANSI code page is.
std::wstring WideFromProgramText(const char* text);

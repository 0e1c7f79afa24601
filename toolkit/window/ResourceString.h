#pragma once

#include <windows.h>

#include <string>

// String `id` of `module`'s string table as it is stored, in UTF-16; empty when the string is
// missing or empty.
std::wstring LoadResourceStringW(HINSTANCE module, UINT id);
// The same in UTF-8.
std::string LoadResourceString(HINSTANCE module, UINT id);

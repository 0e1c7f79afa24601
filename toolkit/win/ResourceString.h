#pragma once

#include <windows.h>

#include <string>

// String `id` of `module`'s string table in the thread's ANSI code page; empty when the string is
// missing or empty.
std::string LoadResourceString(HINSTANCE module, UINT id);

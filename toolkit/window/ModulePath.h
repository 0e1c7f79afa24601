#pragma once

#include <windows.h>

#include <string>

// The full path of `module`'s file in UTF-8, however long; empty when the system gives none. The
// buffer starts at `startSize` UTF-16 units and grows until the path fits.
std::string ModuleFileName(HMODULE module, size_t startSize = MAX_PATH);

// The names an application takes from the path of its executable.
struct ModuleNames {
    std::string exeName;       // the file name without its extension
    std::string helpFilePath;  // the full path with ".HLP" in place of the extension
    std::string profileName;   // the executable name followed by ".INI"
};

ModuleNames NamesFromModulePath(const std::string& modulePath);

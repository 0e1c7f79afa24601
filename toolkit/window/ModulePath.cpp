#include "toolkit/window/ModulePath.h"

#include <shlwapi.h>

#include <algorithm>

namespace {

// Beyond the longest path the system allows, even in its extended form.
constexpr size_t kLongestModulePath = 65536;

}  // namespace

// The buffer grows until the path fits, so an executable deep in the file system still starts.
std::string ModuleFileName(HMODULE module, size_t startSize) {
    std::string path(std::max<size_t>(startSize, 1), '\0');
    while (path.size() <= kLongestModulePath) {
        const DWORD length =
            ::GetModuleFileNameA(module, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
    return {};
}

ModuleNames NamesFromModulePath(const std::string& modulePath) {
    // The shell's path helpers step over double-byte characters, so a trail byte 0x5C is no
    // separator and a trail byte 0x2E no dot.
    const char* path = modulePath.c_str();
    const size_t extensionAt = ::PathFindExtensionA(path) - path;
    const std::string withoutExtension = modulePath.substr(0, extensionAt);
    const size_t nameAt = ::PathFindFileNameA(withoutExtension.c_str()) - withoutExtension.c_str();

    ModuleNames names;
    names.exeName = withoutExtension.substr(nameAt);
    names.helpFilePath = withoutExtension + ".HLP";
    names.profileName = names.exeName + ".INI";
    return names;
}

#include "toolkit/window/ModulePath.h"

#include <shlwapi.h>

#include <algorithm>

#include "toolkit/text/WideText.h"

namespace {

// Beyond the longest path the system allows, even in its extended form.
constexpr size_t kLongestModulePath = 65536;

}  // namespace

// The buffer grows until the path fits, so an executable deep in the file system still starts.
std::string ModuleFileName(HMODULE module, size_t startSize) {
    std::wstring path(std::max<size_t>(startSize, 1), L'\0');
    while (path.size() <= kLongestModulePath) {
        const DWORD length =
            ::GetModuleFileNameW(module, &path[0], static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return Utf8FromWide(path);
        }
        path.resize(path.size() * 2);
    }
    return {};
}

// The shell's path helpers find the name and the extension on the wide path, which UTF-8 gives
// back unchanged.
ModuleNames NamesFromModulePath(const std::string& modulePath) {
    const std::wstring path = WideFromUtf8(modulePath);
    const std::wstring withoutExtension =
        path.substr(0, ::PathFindExtensionW(path.c_str()) - path.c_str());
    const wchar_t* name = ::PathFindFileNameW(withoutExtension.c_str());

    ModuleNames names;
    names.exeName = Utf8FromWide(name);
    names.helpFilePath = Utf8FromWide(withoutExtension) + ".HLP";
    names.profileName = names.exeName + ".INI";
    return names;
}

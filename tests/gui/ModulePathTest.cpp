#include <gtest/gtest.h>

#include <string>

#include "toolkit/text/WideText.h"
#include "toolkit/window/ModulePath.h"

namespace {

// Buffers smaller than the path, and of its size, make the buffer grow; one byte more fits.
TEST(ModulePathTest, TheBufferGrowsUntilThePathFits) {
    const HMODULE module = ::GetModuleHandleA(nullptr);
    const std::string path = ModuleFileName(module);
    // Keeps path.size() - 1 above the small fixed sizes.
    ASSERT_GT(path.size(), 3u);
    EXPECT_EQ(path.find('\0'), std::string::npos);
    // Start size 0 matters because doubling alone would never leave it.
    for (size_t startSize : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, path.size() - 1,
                             path.size(), path.size() + 1})
        EXPECT_EQ(ModuleFileName(module, startSize), path) << startSize;
}

TEST(ModulePathTest, NamesComeFromTheFileNameWithoutItsExtension) {
    const std::string deep = "C:\\" + std::string(300, 'd') + "\\Tool.exe";
    struct Case {
        std::string path, exeName, helpFilePath;
    } cases[] = {
        {"C:\\Program Files\\Strandel.exe", "Strandel", "C:\\Program Files\\Strandel.HLP"},
        {"C:\\x.y\\a.b.exe", "a.b", "C:\\x.y\\a.b.HLP"},
        {"C:\\x.y\\tool", "tool", "C:\\x.y\\tool.HLP"},
        {deep, "Tool", deep.substr(0, deep.size() - 4) + ".HLP"},
        // Names beyond the ANSI code page, in UTF-8; "め" ends in 0x81, a lead byte of code
        // page 932, and the dot after it is still the extension's.
        {Utf8FromWide(L"C:\\ソフト\\まとめ.exe"), Utf8FromWide(L"まとめ"),
         Utf8FromWide(L"C:\\ソフト\\まとめ.HLP")},
        {Utf8FromWide(L"C:\\\U0001F4CA\\Caf\u00E9.exe"), Utf8FromWide(L"Caf\u00E9"),
         Utf8FromWide(L"C:\\\U0001F4CA\\Caf\u00E9.HLP")},
    };
    for (const Case& c : cases) {
        const ModuleNames names = NamesFromModulePath(c.path);
        EXPECT_EQ(names.exeName, c.exeName) << c.path;
        EXPECT_EQ(names.helpFilePath, c.helpFilePath) << c.path;
        EXPECT_EQ(names.profileName, c.exeName + ".INI") << c.path;
    }
}

}  // namespace

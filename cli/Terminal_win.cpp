#include "cli/Terminal.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdio>

#include "toolkit/AnsiText.h"

namespace terminal {

namespace {

// Program text is in the ANSI code page; a console may use another one.
std::string ToConsoleCodePage(const std::string& text) {
    const UINT console = GetConsoleOutputCP();
    if (text.empty() || console == 0 || console == GetACP())
        return text;
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, text.data(), text.size(), nullptr, 0);
    std::wstring wide(wideLength, L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), text.size(), &wide[0], wideLength);
    const int length =
        WideCharToMultiByte(console, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    std::string converted(length, '\0');
    WideCharToMultiByte(console, 0, wide.data(), wideLength, &converted[0], length, nullptr,
                        nullptr);
    return converted;
}

void Write(FILE* stream, const std::string& text) {
    const std::string converted = ToConsoleCodePage(text);
    std::fwrite(converted.data(), 1, converted.size(), stream);
    std::fflush(stream);
}

}  // namespace

void WriteOut(const std::string& text) {
    Write(stdout, text);
}

void WriteError(const std::string& text) {
    Write(stderr, text);
}

// _isatty also holds for the NUL device, so ask whether input is a console.
bool InputIsInteractive() {
    DWORD mode = 0;
    return ::GetConsoleMode(::GetStdHandle(STD_INPUT_HANDLE), &mode) != FALSE;
}

// The run-time library's multibyte code page already is the ANSI code page.
void UseEnvironmentLocale() {}

// Taken from the wide command line: the run-time library's narrow arguments have near characters
// in place of those that the ANSI code page lacks (tét.txt becomes tet.txt), and so would name
// another file.
std::vector<Argument> ProgramArguments(int, char**) {
    std::vector<Argument> arguments;
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i) {
        Argument argument;
        argument.held = AnsiFromWide(wide[i], argument.text);
        arguments.push_back(std::move(argument));
    }
    ::LocalFree(wide);
    return arguments;
}

}  // namespace terminal

#include "cli/Terminal.h"

#include <windows.h>

#include <shellapi.h>

#include "toolkit/text/WideText.h"

namespace terminal {

namespace {

HANDLE HandleOf(Stream stream) {
    return GetStdHandle(stream == Stream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) != FALSE;
}

long WriteAll(HANDLE handle, const char* data, size_t size) {
    while (size > 0) {
        const DWORD request = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(handle, data, request, &written, nullptr))
            return static_cast<long>(GetLastError());
        if (written == 0)
            return ERROR_DISK_FULL;
        data += written;
        size -= written;
    }
    return 0;
}

}  // namespace

// A console takes the text as Unicode, so it reads right in any console code page. Elsewhere
// the bytes are in the console's code page, or in the ANSI code page without a console.
long Write(Stream stream, const std::string& text) {
    std::wstring wide;
    for (const wchar_t c : WideFromUtf8(text)) {
        if (c == L'\n')
            wide += L'\r';
        wide += c;
    }
    const HANDLE handle = HandleOf(stream);
    if (!IsConsole(handle)) {
        const UINT console = GetConsoleOutputCP();
        const std::string bytes = BytesFromWide(wide, console != 0 ? console : CP_ACP);
        return WriteAll(handle, bytes.data(), bytes.size());
    }
    const wchar_t* next = wide.data();
    DWORD left = static_cast<DWORD>(wide.size());
    while (left > 0) {
        DWORD written = 0;
        if (!WriteConsoleW(handle, next, left, &written, nullptr))
            return static_cast<long>(GetLastError());
        if (written == 0)
            return ERROR_WRITE_FAULT;
        next += written;
        left -= written;
    }
    return 0;
}

bool IsTerminal(Stream stream) {
    return IsConsole(HandleOf(stream));
}

// _isatty also holds for the NUL device, so ask whether input is a console.
bool InputIsInteractive() {
    return IsConsole(GetStdHandle(STD_INPUT_HANDLE));
}

// The run-time library's multibyte code page already is the ANSI code page.
void UseEnvironmentLocale() {}

Language MessageLanguage() {
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::japanese
                                                                      : Language::english;
}

std::string Text(const char* programText) {
    return programText;
}

// Paths are UTF-8 already.
std::string PathText(const std::string& path) {
    return path;
}

// Taken from the wide command line: the run-time library's narrow arguments have near characters
// in place of those that the ANSI code page lacks (tét.txt becomes tet.txt), and so would name
// another file.
std::vector<Argument> ProgramArguments(int, char**) {
    std::vector<Argument> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i) {
        Argument argument;
        argument.text = Utf8FromWide(wide[i]);
        argument.held = HoldsOnlyWholeCharacters(wide[i]);
        argument.shown = argument.text;
        arguments.push_back(std::move(argument));
    }
    LocalFree(wide);
    return arguments;
}

// A pipe whose writer has gone ends the input like the end of a file.
long ReadInput(char* buffer, size_t capacity, size_t& bytesRead) {
    DWORD n = 0;
    const DWORD request = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
    bytesRead = 0;
    if (!ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, request, &n, nullptr)) {
        const DWORD error = GetLastError();
        return error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF ? 0
                                                                       : static_cast<long>(error);
    }
    bytesRead = n;
    return 0;
}

long WriteOutput(const char* data, size_t size) {
    return WriteAll(GetStdHandle(STD_OUTPUT_HANDLE), data, size);
}

uint64_t InputBytesLeft() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    LARGE_INTEGER size;
    LARGE_INTEGER position;
    const LARGE_INTEGER none = {};
    if (GetFileType(input) != FILE_TYPE_DISK || !GetFileSizeEx(input, &size) ||
        !SetFilePointerEx(input, none, &position, FILE_CURRENT) ||
        position.QuadPart > size.QuadPart)
        return 0;
    return static_cast<uint64_t>(size.QuadPart - position.QuadPart);
}

// Writes to a handle reach the system at once; closing it reports nothing more.
long CloseOutput() {
    return 0;
}

}  // namespace terminal

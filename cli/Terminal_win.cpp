#include "cli/Terminal.h"

#include <windows.h>

#include <shellapi.h>

#include <cstdint>
#include <cstring>

#include "cli/ShownName.h"
#include "toolkit/files/NativeFile.h"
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
    size_t written = 0;
    return native_file::WriteAll(handle, data, size, written, native_file::WriteAt::position);
}

// Characters of UTF-8, the text for the terminal, other than the controls of C0, C1 and DEL.
size_t PrintableInUtf8(const char* text, size_t size) {
    const auto lead = static_cast<unsigned char>(text[0]);
    const size_t length = lead < 0x80    ? 1
                          : lead >= 0xF0 ? 4
                          : lead >= 0xE0 ? 3
                          : lead >= 0xC2 ? 2
                                         : 0;
    if (length == 0 || length > size)
        return 0;
    uint32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        character = (character << 6) | (next & 0x3F);
    }
    const bool control = character < 0x20 || (character >= 0x7F && character < 0xA0);
    return control ? 0 : length;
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
    return ShownName(path, PrintableInUtf8);
}

void FailWritesBeyondSizeLimit() {}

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
        argument.shown = ShownName(argument.text, PrintableInUtf8);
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

namespace {

// Wine answers GetFileInformationByHandle with "invalid handle" for the standard handles that
// it takes over from Linux; it answers this.
bool FileIdOf(DWORD standardHandle, FILE_ID_INFO& id) {
    const HANDLE handle = GetStdHandle(standardHandle);
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return false;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id))
        return true;
    BY_HANDLE_FILE_INFORMATION information;
    if (!GetFileInformationByHandle(handle, &information))
        return false;
    id = FILE_ID_INFO{};
    id.VolumeSerialNumber = information.dwVolumeSerialNumber;
    std::memcpy(id.FileId.Identifier, &information.nFileIndexLow, sizeof(DWORD));
    std::memcpy(id.FileId.Identifier + sizeof(DWORD), &information.nFileIndexHigh, sizeof(DWORD));
    return true;
}

}  // namespace

// The same volume and file ID: the same file, whatever the two handles were opened for.
bool OutputIsInput() {
    FILE_ID_INFO input;
    FILE_ID_INFO output;
    return FileIdOf(STD_INPUT_HANDLE, input) && FileIdOf(STD_OUTPUT_HANDLE, output) &&
           input.VolumeSerialNumber == output.VolumeSerialNumber &&
           std::memcmp(input.FileId.Identifier, output.FileId.Identifier,
                       sizeof input.FileId.Identifier) == 0;
}

size_t ErrorColumns() {
    CONSOLE_SCREEN_BUFFER_INFO screen;
    if (!GetConsoleScreenBufferInfo(HandleOf(Stream::error), &screen))
        return 0;
    return static_cast<size_t>(screen.srWindow.Right - screen.srWindow.Left + 1);
}

// A console takes no escape sequences unless asked to: blanks over the line.
std::string ErasedLine(size_t columns) {
    return std::string(columns, ' ') + "\r";
}

// Writes to a handle reach the system at once; closing it reports nothing more.
long CloseOutput() {
    return 0;
}

}  // namespace terminal

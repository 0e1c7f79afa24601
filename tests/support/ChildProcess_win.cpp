/*
 * Starts a child with CreateProcessA and keeps its process handle until the destructor, so that
 * the exit code stays readable after the child ends. Running only polls, and leaves storing the
 * exit code to Wait, which does so once.
 */
#include "tests/support/ChildProcess.h"

#include <windows.h>

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    // Quotes keep a path with spaces whole: C:\a b\x.exe with the argument 1 becomes "C:\a
    // b\x.exe" "1".
    std::string commandLine = "\"" + program + "\"";
    for (const std::string& argument : arguments)
        commandLine += " \"" + argument + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    m_started = CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0,
                               nullptr, nullptr, &startup, &process) != 0;
    if (m_started) {
        CloseHandle(process.hThread);
        m_process = process.hProcess;
    }
}

ChildProcess::~ChildProcess() {
    if (Running())
        TerminateProcess(m_process, 1);
    // TerminateProcess returns before the child is gone, so this waits for its end.
    Wait();
    if (m_started)
        CloseHandle(m_process);
}

bool ChildProcess::Running() {
    if (!m_started || m_ended)
        return false;
    if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT)
        return true;
    Wait();
    return false;
}

int ChildProcess::Wait() {
    if (m_started && !m_ended) {
        DWORD code = 0;
        m_ended = true;
        if (WaitForSingleObject(m_process, INFINITE) == WAIT_OBJECT_0 &&
            GetExitCodeProcess(m_process, &code))
            m_exitCode = static_cast<int>(code);
    }
    return m_exitCode;
}

std::string ChildProcess::ProgramFolder() {
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    const std::string self(path, length);
    // In C:\t\a.exe the last separator is at index 4, so the first five characters remain.
    return self.substr(0, self.find_last_of("\\/") + 1);
}

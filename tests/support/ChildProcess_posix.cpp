/*
 * Starts a child with posix_spawn and collects its exit status with waitpid, which yields it only
 * once. Running and Wait therefore share m_ended: the one that collects the status sets it, and
 * later calls use the stored exit code.
 */
#include "tests/support/ChildProcess.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t process = -1;
    m_started = posix_spawn(&process, program.c_str(), nullptr, nullptr, argv.data(), environ) == 0;
    m_process = process;
}

ChildProcess::~ChildProcess() {
    if (Running()) {
        kill(m_process, SIGKILL);
        // Reaps the killed child, which would otherwise stay as a zombie.
        Wait();
    }
}

bool ChildProcess::Running() {
    if (!m_started || m_ended)
        return false;
    int status = 0;
    if (waitpid(m_process, &status, WNOHANG) != m_process)
        return true;
    m_ended = true;
    m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

int ChildProcess::Wait() {
    if (m_started && !m_ended) {
        int status = 0;
        m_ended = true;
        if (waitpid(m_process, &status, 0) == m_process && WIFEXITED(status))
            m_exitCode = WEXITSTATUS(status);
    }
    return m_exitCode;
}

std::string ChildProcess::ProgramFolder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    const std::string self(path, length > 0 ? length : 0);
    // When readlink fails, self is empty and npos + 1 wraps to 0, so the result is empty.
    return self.substr(0, self.find_last_of('/') + 1);
}

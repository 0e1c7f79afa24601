#pragma once

#include <string>
#include <vector>

// Another program started by a test; one that still runs when the object goes is ended.
class ChildProcess {
  public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_started; }
    bool Running();
    // The exit code; -1 when the program did not start or did not exit by itself.
    int Wait();

    // The folder of the running test program, with its separator at the end.
    static std::string ProgramFolder();

  private:
    bool m_started = false;
    bool m_ended = false;
    int m_exitCode = -1;
#ifdef _WIN32
    void* m_process = nullptr;
#else
    int m_process = -1;
#endif
};

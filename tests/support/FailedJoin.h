#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "toolkit/files/Exceptions.h"

// The file failure that `action` ends with; none when it ends normally or with another failure
// (which then escapes).
template <typename Action>
std::optional<CFileException> FileFailureOf(Action action) {
    try {
        action();
    } catch (const CFileException& error) {
        return error;
    }
    return std::nullopt;
}

// Linux: the descriptors of this process that lead to an entry inside `folder`.
inline int OpenFilesUnder(const std::string& folder) {
    int count = 0;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), ignored).string();
        if (target.compare(0, folder.size() + 1, folder + "/") == 0)
            ++count;
    }
    return count;
}

// Linux: the threads this process runs now. ThreadSanitizer's runtime starts a thread of its own
// along with the first thread the program starts, so one is started and ended first.
inline size_t ThreadsOfThisProcess() {
    static const bool runtimeStarted = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)runtimeStarted;
    size_t count = 0;
    std::error_code ignored;
    for (auto entry = std::filesystem::directory_iterator("/proc/self/task", ignored);
         entry != std::filesystem::directory_iterator(); entry.increment(ignored))
        ++count;
    return count;
}

// Linux: the threads this process runs once those already joined have gone, as many as `expected`
// or more after a few seconds. A joined thread can stay listed for a moment after its join: the
// join returns when the thread has finished, before the system has taken its entry away.
inline size_t ThreadsOfThisProcessOnceJoinedAreGone(size_t expected) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    size_t count = ThreadsOfThisProcess();
    while (count > expected && std::chrono::steady_clock::now() < until) {
        std::this_thread::yield();
        count = ThreadsOfThisProcess();
    }
    return count;
}

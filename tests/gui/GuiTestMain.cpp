#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "app/StrandelApp.h"

namespace {

// A window test that waits for a window that never comes would hang the whole run; this ends it
// with the name of the test instead.
constexpr DWORD kLongestTestMs = 60000;

std::atomic<DWORD> s_testStartedAt{0};
std::string s_testName;

class TestClock : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override {
        s_testName = std::string(test.test_suite_name()) + "." + test.name();
        s_testStartedAt = ::GetTickCount();
    }
    void OnTestEnd(const testing::TestInfo&) override { s_testStartedAt = 0; }
};

DWORD WINAPI Watchdog(void*) {
    for (;;) {
        ::Sleep(1000);
        const DWORD startedAt = s_testStartedAt;
        if (startedAt != 0 && ::GetTickCount() - startedAt > kLongestTestMs) {
            std::fprintf(stderr, "%s did not end within %lu ms\n", s_testName.c_str(),
                         static_cast<unsigned long>(kLongestTestMs));
            std::fflush(stdout);
            std::fflush(stderr);
            ::ExitProcess(3);
        }
    }
}

}  // namespace

// The application object gets its names as at start-up, so message boxes carry this
// executable's name as their caption; the tests then run the windows themselves.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!g_app.InitNames(::GetModuleHandleA(nullptr)))
        return 2;
    testing::UnitTest::GetInstance()->listeners().Append(new TestClock);
    ::CreateThread(nullptr, 0, Watchdog, nullptr, 0, nullptr);
    return RUN_ALL_TESTS();
}

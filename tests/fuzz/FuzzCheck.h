#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

// Stops the fuzzer on the first difference, showing where it lies, so that the input it saves
// is the reproducer.
inline void CheckSame(const std::string& actual, const std::string& expected, const char* what) {
    if (actual == expected)
        return;
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    std::fprintf(stderr, "%s differs at byte %zu: %zu bytes, expected %zu\n", what, at,
                 actual.size(), expected.size());
    std::abort();
}

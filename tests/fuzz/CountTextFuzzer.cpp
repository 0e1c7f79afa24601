// Random count texts must give the group size that the C library's own conversion gives, held at
// the 32-bit limits.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/GroupSize.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// strtoll reads what atoi reads in the "C" locale and, unlike atoi, defines what happens beyond
// the range.
int32_t ReferenceGroupSize(const std::string& text) {
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    text.resize(text.find('\0') == std::string::npos ? text.size() : text.find('\0'));
    const int32_t actual = GroupSizeFromCountText(text.c_str());
    const int32_t expected = ReferenceGroupSize(text);
    CheckSame(std::to_string(actual), std::to_string(expected), "group size");
    return 0;
}

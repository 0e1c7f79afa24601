#pragma once

#include <cstdint>

// The group size that a count text stands for, read as the C library's atoi reads a number in
// the "C" locale, with values beyond 32 bits held at the nearest limit.
int32_t GroupSizeFromCountText(const char* text);

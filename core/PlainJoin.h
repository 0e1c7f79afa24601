#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The join of a whole text at once, written as plainly as it can be: what the program does. The
// program itself joins with TextJoiner, which gives the same bytes block by block and fast.
std::string PlainJoin(std::string_view text, int32_t groupSize);

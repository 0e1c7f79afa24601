#pragma once

#include <cstdint>
#include <string>

// The status text during a join that has read `bytesRead` of `totalBytes` (0 when the size is
// not known): the share read in whole percent, or the megabytes read where the share cannot be
// told, and how to stop.
std::string JoinProgressText(uint64_t bytesRead, uint64_t totalBytes);

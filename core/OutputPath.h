#pragma once

#include <string>

#include "core/LeadBytes.h"

// The path of the joined file: the input path with "J" in front of the last dot of its final
// component, or at its end when that component has no dot.
std::string MakeOutputPath(const std::string& inputPath, const LeadBytes& leadBytes);

#pragma once

#include <string>
#include <vector>

// The variants listed before the one that they are the 32-bit program's form of (named like it,
// with "-32" after): the 64-bit program carries those forms for its tests, and must pick its own
// where the processor runs both.
template <class Variant>
std::vector<std::string> ThirtyTwoBitFormsListedFirst(const std::vector<const Variant*>& variants) {
    std::vector<std::string> misplaced;
    for (size_t i = 0; i < variants.size(); ++i) {
        for (size_t j = i + 1; j < variants.size(); ++j) {
            if (std::string(variants[i]->name) == std::string(variants[j]->name) + "-32")
                misplaced.push_back(variants[i]->name);
        }
    }
    return misplaced;
}

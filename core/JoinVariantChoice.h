#pragma once

#include <cstring>
#include <vector>

// The environment variable that names the join variant to run in place of the fastest. The
// benchmarks and tests set it to time and check each variant inside the whole program; nothing
// else does.
constexpr const char* kJoinVariantVariable = "STRANDEL_JOIN_VARIANT";

// The first of `variants`, the fastest, unless `named` (which may be null) is the name of another
// of them. A name that is not among them, one this processor cannot run, say,
// leaves the choice as it is.
template <class Variant>
const Variant& ChooseJoinVariant(const std::vector<const Variant*>& variants, const char* named) {
    for (const Variant* variant : variants) {
        if (named != nullptr && std::strcmp(variant->name, named) == 0)
            return *variant;
    }
    return *variants.front();
}

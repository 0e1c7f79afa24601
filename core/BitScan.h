// Where the lowest and the highest set bit of a chunk's mask lie. Internal linkage, as for the
// join bodies that include it: each variant's copy is built for that variant's instruction set.

#pragma once

#include <cstdint>

namespace {

template <class Mask>
unsigned LowestBit(Mask mask) {
    return sizeof(Mask) > 4 ? static_cast<unsigned>(__builtin_ctzll(mask))
                            : static_cast<unsigned>(__builtin_ctz(static_cast<uint32_t>(mask)));
}

template <class Mask>
unsigned HighestBit(Mask mask) {
    return sizeof(Mask) > 4
               ? 63 - static_cast<unsigned>(__builtin_clzll(mask))
               : 31 - static_cast<unsigned>(__builtin_clz(static_cast<uint32_t>(mask)));
}

}  // namespace

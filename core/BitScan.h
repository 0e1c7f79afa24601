// Where the lowest set bit of a chunk's mask lies, and how many there are. Internal
// linkage, as for the join bodies that include it: each variant's copy is built for that variant's
// instruction set.

#pragma once

#include <cstdint>

namespace {

template <class Mask>
unsigned LowestBit(Mask mask) {
    return sizeof(Mask) > 4 ? static_cast<unsigned>(__builtin_ctzll(mask))
                            : static_cast<unsigned>(__builtin_ctz(static_cast<uint32_t>(mask)));
}

// One POPCNT instruction where the caller is built for it: the AVX2 and AVX-512 joins.
template <class Mask>
unsigned CountBits(Mask mask) {
    return sizeof(Mask) > 4
               ? static_cast<unsigned>(__builtin_popcountll(mask))
               : static_cast<unsigned>(__builtin_popcount(static_cast<uint32_t>(mask)));
}

// The same in plain integer code, which processors without POPCNT run faster than the
// compiler's call for it.
inline unsigned CountBitsWithoutPopcnt(uint32_t mask) {
    mask -= (mask >> 1) & 0x55555555u;
    mask = (mask & 0x33333333u) + ((mask >> 2) & 0x33333333u);
    mask = (mask + (mask >> 4)) & 0x0F0F0F0Fu;
    return (mask * 0x01010101u) >> 24;
}

}  // namespace

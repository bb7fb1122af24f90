#ifndef TOOLS_COMMON_LATTICEHASH_H
#define TOOLS_COMMON_LATTICEHASH_H

#include <cstdint>

namespace recipes {

// A well-mixed 0..1 value for a point of an integer lattice and a seed, the same on every machine: the
// specks, noise and scratches the painting tools scatter.
inline float LatticeHash(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343U ^
                      static_cast<std::uint32_t>(y) * 0xD8163841U ^
                      static_cast<std::uint32_t>(seed) * 0xCB1AB31FU;
    h ^= h >> 16U;
    h *= 0x7FEB352DU;
    h ^= h >> 15U;
    h *= 0x846CA68BU;
    h ^= h >> 16U;
    return static_cast<float>(h >> 8U) / static_cast<float>(1U << 24U);
}

}  // namespace recipes

#endif

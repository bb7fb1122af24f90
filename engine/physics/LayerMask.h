#ifndef ENGINE_PHYSICS_LAYERMASK_H
#define ENGINE_PHYSICS_LAYERMASK_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

// A set of physics layers, one bit per layer index of World::LayerIndex (up to 32).
struct LayerMask {
    std::uint32_t bits = 0;

    // Every layer.
    static constexpr LayerMask All() { return LayerMask{0xFFFFFFFFU}; }
    // The one layer of that index; an index outside 0..31 gives the empty mask.
    static constexpr LayerMask Of(int layer) {
        return layer >= 0 && layer < 32 ? LayerMask{1U << static_cast<unsigned>(layer)} : LayerMask{};
    }
    // The layers of those names. A name the world has not seen yet is given its index now, so a mask
    // built before the first collider of a layer still matches it later.
    static LayerMask FromNames(World& world, std::initializer_list<std::string_view> names);
    static LayerMask FromNames(World& world, const std::vector<std::string>& names);

    constexpr bool Contains(int layer) const { return (Of(layer).bits & bits) != 0; }
    constexpr bool IsEmpty() const { return bits == 0; }
    constexpr LayerMask operator|(LayerMask other) const { return LayerMask{bits | other.bits}; }
    constexpr bool operator==(const LayerMask&) const = default;
};

}  // namespace engine

#endif

/*
 * Turns layer names into a mask by OR-ing one bit per name, so repeats change nothing, an empty
 * list gives the empty mask and an index above 31 adds no bit.
 */
#include "engine/physics/LayerMask.h"

#include "engine/scene/World.h"

namespace engine {
namespace {

template <typename Names>
LayerMask Build(World& world, const Names& names) {
    LayerMask mask;
    for (const auto& name : names) {
        mask = mask | LayerMask::Of(world.LayerIndex(name));
    }
    return mask;
}

}  // namespace

LayerMask LayerMask::FromNames(World& world, std::initializer_list<std::string_view> names) {
    return Build(world, names);
}

LayerMask LayerMask::FromNames(World& world, const std::vector<std::string>& names) {
    return Build(world, names);
}

}  // namespace engine

#ifndef ENGINE_SCENE_TEMPLATE_H
#define ENGINE_SCENE_TEMPLATE_H

#include <string>

namespace engine {

class Node;
class World;

// A node tree that can be instantiated at run time any number of times (the player, a dropped item,
// a car of a minigame). Content provides the implementation; the scene only instantiates.
class Template {
public:
    virtual ~Template() = default;
    virtual const std::string& GetName() const = 0;
    // Builds a new copy under `parent` (nullptr: a new root) with the template's own pose as local pose.
    // The copy's components are created and activated before this returns when the copy is active.
    virtual Node& Instantiate(World& world, Node* parent) const = 0;
};

}  // namespace engine

#endif

#ifndef GAME_WORLD_IINTERACTABLE_H
#define GAME_WORLD_IINTERACTABLE_H

#include <string>

namespace engine {
class Node;
}

namespace game {

class Player;

// What the player can aim at and use.
class IInteractable {
public:
    virtual ~IInteractable() = default;
    // The tip shown while aimed at.
    virtual std::string Tip() const = 0;
    // The object's kind tag, which the story tasks compare ("TrashPile", "TVWithWire", ...).
    virtual std::string ExtraData() const = 0;
    virtual bool IsInteracted() const = 0;
    virtual engine::Node& SceneObject() const = 0;
    // Uses the object; true when the interaction happened.
    virtual bool OnInteract(Player& player) = 0;
};

}  // namespace game

#endif

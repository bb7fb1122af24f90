#ifndef GAME_WORLD_IINTERACTABLE_H
#define GAME_WORLD_IINTERACTABLE_H

#include <string>
#include <string_view>

namespace engine {
class Node;
}

namespace game {

class Player;

// What the player can aim at and use. The component that implements it sits on the node of the collider
// the player's aiming ray hits; that collider carries the tag "Interactable" and lies on one of the
// player's aiming layers.
class IInteractable {
public:
    virtual ~IInteractable() = default;
    // The tip shown while aimed at; read again every physics step, so a tip that changes shows at once.
    // The text lives in the object (or is a literal): reading it copies nothing.
    virtual std::string_view Tip() const = 0;
    // The object's kind tag, which the story tasks compare ("TrashPile", "TVWithWire", ...).
    virtual std::string ExtraData() const = 0;
    // Used for good: the player then ignores the interact press on it.
    virtual bool IsInteracted() const = 0;
    virtual engine::Node& SceneObject() const = 0;
    // Uses the object; true when the interaction happened (the player then reports it).
    virtual bool OnInteract(Player& player) = 0;
    // The player started (true) or stopped (false) aiming at the object; the tip and the outline may
    // follow what the player holds.
    virtual void OnHighlight(Player& player, bool enable) = 0;
};

}  // namespace game

#endif

#ifndef GAME_WORLD_TRASHPILE_H
#define GAME_WORLD_TRASHPILE_H

#include "game/world/TaskObject.h"

namespace game {

// A pile of trash on the store's floor: swept away (its node switched off) with the broom in hands;
// the broom stays in hands. Switched on again by the story, it is armed at once.
class TrashPile final : public TaskObject {
public:
    static constexpr const char* kTag = "TrashPile";

    void OnStart() override;
    void OnHighlight(Player& player, bool enable) override;
    bool OnInteract(Player& player) override;

private:
    void ChangeTip(const Player& player);
};

}  // namespace game

#endif

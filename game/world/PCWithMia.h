#ifndef GAME_WORLD_PCWITHMIA_H
#define GAME_WORLD_PCWITHMIA_H

#include "game/world/TaskObject.h"

namespace game {

// Mia's PC in the office: used with the PDA in hands, it carries her over (the PDA stays in hands).
class PCWithMia final : public TaskObject {
public:
    static constexpr const char* kTag = "Mia";

    void OnStart() override;
    // Only its task arms it.
    void OnActivated() override {}
    void OnHighlight(Player& player, bool enable) override;
    bool OnInteract(Player& player) override;

private:
    void ChangeTip(const Player& player);
};

}  // namespace game

#endif

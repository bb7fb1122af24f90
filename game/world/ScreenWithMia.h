#ifndef GAME_WORLD_SCREENWITHMIA_H
#define GAME_WORLD_SCREENWITHMIA_H

#include <string>

#include "game/world/ScreenWithMinigame.h"

namespace game {

// Mia's monitor on the office PC: no medium needed. Using it flies the view onto her face on the
// screen, plays the dialogue `dialogueName` and flies back when it ends. Its tip is "Talk to Mia". It is
// in reach only while a task that talks to her has armed it.
//
// Content fields: those of ScreenWithMinigame and "dialogueName".
class ScreenWithMia final : public ScreenWithMinigame {
public:
    static constexpr const char* kTip = "Talk to Mia";

    void DescribeFields(engine::FieldVisitor& fields) override;
    // The tip; out of reach until a task that talks to Mia arms it.
    void OnStart() override;
    // Armed only by its tasks.
    void OnActivated() override {}

    bool OnInteract(Player& player) override;
    // The view arrived: the dialogue starts.
    void OnFocus() override;
    // The tip never changes.
    void ChangeTip(const Player& player) override { (void)player; }

    std::string dialogueName;

private:
    void OnEnd();

    Player* connectedPlayer_ = nullptr;
};

}  // namespace game

#endif

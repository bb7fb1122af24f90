#ifndef GAME_MINIGAMES_SURVIVORSLIKE_H
#define GAME_MINIGAMES_SURVIVORSLIKE_H

#include <glm/glm.hpp>

#include "game/minigames/MinigameCollectBase.h"

namespace game {

// The hunt: a field larger than the screen, the hunter pushed about with both move axes while the camera
// follows it within the field's bounds. One prey stands at one of a few fixed spots; each touch is a kill
// and sends it to a random spot (the same one may come again). Enough kills win. There is no countdown,
// no difficulty and no way to lose; a new screen's game starts counting from 0.
//
// Content fields: those of MinigameCollectBase (with "isBorderless" and "gameZone" of MinigameBase for the
// following camera), "winObstacle" being the prey and "collectToWin" at least 1. The character, its body,
// the prey and at least one spot are required.
class Survivorslike final : public MinigameCollectBase {
public:
    Survivorslike();
    ~Survivorslike() override;

    // Refuses a hunt without its hunter, body, prey or spots.
    void OnCreate() override;

    bool Tick(float deltaTime) override;
    // The prey was touched: a kill, and the last one wins.
    void OnWin() override;
    // Runs for the prey, with both axes; there is no losing, so asked to lose it stands still.
    MinigameInput GetScriptedInput(bool toLose) const override;

    glm::vec2 GetCameraBounds() const { return cameraBounds; }
    // Where the camera eases to this frame: half the hunter's position, inside the bounds.
    glm::vec3 GetCameraGoal() const;
    glm::vec3 GetCameraPosition() const;

protected:
    void LinkPlayer(Player& player, ScreenWithMinigame& screen) override;

private:
    void ProcessInput(float deltaTime);
    // How near the hunter's centre comes to the prey's before the two touch.
    float TouchDistance() const;
};

}  // namespace game

#endif

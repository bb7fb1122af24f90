#ifndef GAME_MINIGAMES_SCRIPTEDMINIGAMEPLAYER_H
#define GAME_MINIGAMES_SCRIPTEDMINIGAMEPLAYER_H

#include <glm/vec2.hpp>

#include "game/base/ITickable.h"

namespace game {

class PlayerInput;

// Plays whatever minigame the player is in, as a person would: each frame it asks the game what a
// player who knows it would press and feeds that to the player's input through the same handlers the
// keyboard and the gamepad reach (move axes and jump). It can also play to lose, to show a loss.
// Started, it rides Game's tick list, so its input is in before the player's tick reads it.
class ScriptedMinigamePlayer final : public ITickable {
public:
    enum class Aim { Win, Lose };

    explicit ScriptedMinigamePlayer(Aim aim = Aim::Win) : aim_(aim) {}
    ScriptedMinigamePlayer(const ScriptedMinigamePlayer&) = delete;
    ScriptedMinigamePlayer& operator=(const ScriptedMinigamePlayer&) = delete;
    ~ScriptedMinigamePlayer() override;

    void Start();
    // Lets go of the controls and leaves the tick list.
    void Stop();
    void SetAim(Aim aim) { aim_ = aim; }
    bool IsRunning() const { return IsTicking(); }
    void Tick(float deltaTime) override;

private:
    void Feed(PlayerInput& input, glm::vec2 move, bool jump);
    void Release();

    Aim aim_;
    PlayerInput* fed_ = nullptr;
    glm::vec2 lastMove_{0.0F};
    bool jumpHeld_ = false;
};

}  // namespace game

#endif

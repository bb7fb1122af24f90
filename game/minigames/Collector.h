#ifndef GAME_MINIGAMES_COLLECTOR_H
#define GAME_MINIGAMES_COLLECTOR_H

#include <glm/glm.hpp>

#include "game/minigames/MinigameCollectBase.h"

namespace game {

// The star collector: the character is a 2D body pushed about the play area with both move axes, and a
// single star sits on one of a few fixed spots, jumping to another each time the character touches it.
// Enough stars win, and the win plays the "Greetings" dialogue before the view leaves the screen. No
// lives and no countdown: play starts when the title goes. The difficulty sets how many stars win and
// how hard the push is.
//
// Content fields: those of MinigameCollectBase, "winObstacle" being the star. The character, its body,
// the star and at least one spot are required.
class Collector final : public MinigameCollectBase {
public:
    static constexpr const char* kCutscene = "Greetings";

    // What a difficulty setting makes of a level.
    struct Difficulty {
        int collectToWin;
        float characterSpeed;
    };
    // 0 easy, 1 normal, anything else hard.
    static Difficulty DifficultyFor(int difficulty);

    Collector();

    // Refuses missing parts.
    void OnCreate() override;

    bool Tick(float deltaTime) override;
    // The character touched the star.
    void OnWin() override;
    void OnExit() override;
    MinigameInput GetScriptedInput(bool toLose) const override;

    // The difficulty table alone (nothing of the game calls it).
    void ApplyDifficulty(int difficulty);

    float GetCharacterSpeed() const { return characterSpeed; }

protected:
    void LinkPlayer(Player& player, ScreenWithMinigame& screen) override;

private:
    void SetupLevel();
    // The "Greetings" dialogue is over.
    void OnEnd();
    void SetVirtualInputShown(bool shown);

    // The last star is in: the dialogue shows and the win waits for its end.
    bool finishing_ = false;
    // The scripted player's one memory: it is stepping out of a star that came back under it.
    mutable bool scriptedStepsOut_ = false;
};

}  // namespace game

#endif

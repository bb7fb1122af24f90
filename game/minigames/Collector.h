#ifndef GAME_MINIGAMES_COLLECTOR_H
#define GAME_MINIGAMES_COLLECTOR_H

#include <vector>

#include <glm/glm.hpp>

#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Fields.h"
#include "game/minigames/MinigameBase.h"

namespace game {

// The star collector: the character is a 2D body pushed about the play area with both move axes, and a
// single star sits on one of a few fixed spots, jumping to another each time the character touches it.
// Enough stars win, and the win plays the "Greetings" dialogue before the view leaves the screen. No
// lives and no countdown: play starts when the title goes.
//
// Content fields: those of MinigameBase and "characterTransform", "characterRigidbody", "spawnPoint",
// "characterSpeed" (2), "winObstacle" (the star, a trigger tagged "MinigameVictory"), "collectToWin" (5),
// "winSpawnPoints" (the star's spots). The character, its body, the star and at least one spot are
// required.
class Collector final : public MinigameBase {
public:
    static constexpr const char* kCutscene = "Greetings";

    // What a difficulty setting makes of a level.
    struct Difficulty {
        int collectToWin;
        float characterSpeed;
    };
    // 0 easy, 1 normal, anything else hard.
    static Difficulty DifficultyFor(int difficulty);

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses missing parts.
    void OnCreate() override;

    // Hands the push of the frames since the last step to the body.
    void OnPhysicsStep(float dt) override;
    bool Tick(float deltaTime) override;
    // The character touched the star.
    void OnWin() override;
    void OnExit() override;
    MinigameInput GetScriptedInput(bool toLose) const override;

    // The difficulty table alone (nothing of the game calls it).
    void ApplyDifficulty(int difficulty);

    int GetCollected() const { return collected_; }
    int GetCollectToWin() const { return collectToWin; }
    float GetCharacterSpeed() const { return characterSpeed; }
    glm::vec2 GetCharacterPosition() const;
    glm::vec2 GetTargetPosition() const;

    engine::NodeRef characterTransform;
    engine::ComponentRef<engine::RigidBody2D> characterRigidbody;
    glm::vec2 spawnPoint{0.0F};
    float characterSpeed = 2.0F;
    engine::NodeRef winObstacle;
    int collectToWin = 5;
    std::vector<glm::vec2> winSpawnPoints;

protected:
    void LinkPlayer(Player& player, ScreenWithMinigame& screen) override;

private:
    void SetupLevel();
    void UpdateTask();
    void RepositionObstacle();
    // The "Greetings" dialogue is over.
    void OnEnd();
    void HandleMove(float deltaTime);
    void StopCharacter();
    void SetVirtualInputShown(bool shown);

    int collected_ = 0;
    // The push wanted since the last physics step; the next step takes it.
    glm::vec2 push_{0.0F};
    // The last star is in: the dialogue shows and the win waits for its end.
    bool finishing_ = false;
    // The scripted player's one memory: it is stepping out of a star that came back under it.
    mutable bool scriptedStepsOut_ = false;
};

}  // namespace game

#endif

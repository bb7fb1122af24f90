#ifndef GAME_MINIGAMES_MINIGAMECOLLECTBASE_H
#define GAME_MINIGAMES_MINIGAMECOLLECTBASE_H

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "game/minigames/MinigameBase.h"

namespace engine {
class RigidBody2D;
}  // namespace engine

namespace game {

// A base for games of touching one target after another: the character, a 2D body, is pushed about
// with both move axes; the target stands on one of a few fixed spots and goes to a random one (the same
// may come again) at each touch; the task line counts the touches, and enough of them win.
//
// Content fields: those of MinigameBase and "characterTransform", "characterRigidbody", "spawnPoint",
// "characterSpeed" (2, a force factor), "winObstacle" (the target, a trigger tagged "MinigameVictory"),
// "collectToWin" (5), "winSpawnPoints" (the target's spots). Each game checks them itself.
class MinigameCollectBase : public MinigameBase {
public:
    static constexpr int kDefaultCollectToWin = 5;

    // `countLabel` starts the task line: "<label>: 3/5".
    explicit MinigameCollectBase(const char* countLabel);
    ~MinigameCollectBase() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Hands the push of the frames since the last step to the body.
    void OnPhysicsStep(float deltaTime) override;

    int GetCollected() const { return collected_; }
    int GetCollectToWin() const { return collectToWin; }
    glm::vec2 GetCharacterPosition() const;
    glm::vec2 GetTargetPosition() const;

    engine::NodeRef characterTransform;
    engine::ComponentRef<engine::RigidBody2D> characterRigidbody;
    glm::vec2 spawnPoint{0.0F};
    float characterSpeed = 2.0F;
    engine::NodeRef winObstacle;
    int collectToWin = kDefaultCollectToWin;
    std::vector<glm::vec2> winSpawnPoints;

protected:
    // The push stops and the body with it.
    void StopCharacter() override;
    // This frame's move axes add to the push.
    void HandleMove(float deltaTime);
    // A push left over from a visit cut short goes.
    void ForgetPush() { push_ = glm::vec2(0.0F); }
    // A level starts counting from 0.
    void ResetCount() { collected_ = 0; }
    // Writes the count and, while more are needed, sends the target to another spot.
    void UpdateTask();
    // A touch of the target while a level runs: one more. True when that was the last one needed.
    bool Collect();

private:
    void RepositionObstacle();

    const char* countLabel_;
    int collected_ = 0;
    // The push wanted since the last physics step; the next step takes it, so that it does not depend on
    // the frame rate: a second of frames adds up to a second of force.
    glm::vec2 push_{0.0F};
};

}  // namespace game

#endif

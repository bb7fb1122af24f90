#ifndef GAME_MINIGAMES_SURVIVORSLIKE_H
#define GAME_MINIGAMES_SURVIVORSLIKE_H

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "game/minigames/MinigameBase.h"

namespace engine {
class Node;
class RigidBody2D;
}  // namespace engine

namespace game {

// The hunt: a field larger than the screen, the hunter pushed about with both move axes while the camera
// follows it within the field's bounds. One prey stands at one of a few fixed spots; each touch is a kill
// and sends it to a random spot (the same one may come again). Enough kills win. There is no countdown,
// no difficulty and no way to lose; a new screen's game starts counting from 0.
//
// Content fields: those of MinigameBase (with "isBorderless" and "gameZone" for the following camera) and
// "characterTransform", "characterRigidbody", "spawnPoint", "characterSpeed" (2, a force factor),
// "winObstacle" (the prey, a trigger tagged "MinigameVictory"), "collectToWin" (5, at least 1),
// "winSpawnPoints" (at least one spot). The character, its body and the prey are required.
class Survivorslike final : public MinigameBase {
public:
    static constexpr int kDefaultCollectToWin = 5;

    Survivorslike();
    ~Survivorslike() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses a hunt without its hunter, body, prey or spots.
    void OnCreate() override;

    bool Tick(float deltaTime) override;
    // Hands the frames' push to the body for this step.
    void OnPhysicsStep(float deltaTime) override;
    // The prey was touched: a kill, and the last one wins.
    void OnWin() override;
    // Stops the hunter before leaving.
    void OnExit() override;
    // Runs for the prey, with both axes; there is no losing, so asked to lose it stands still.
    MinigameInput GetScriptedInput(bool toLose) const override;

    int GetCollected() const { return collected; }
    int GetCollectToWin() const { return collectToWin; }
    glm::vec2 GetCharacterPosition() const;
    glm::vec2 GetTargetPosition() const;
    glm::vec2 GetCameraBounds() const { return cameraBounds; }
    // Where the camera eases to this frame: half the hunter's position, inside the bounds.
    glm::vec3 GetCameraGoal() const;
    glm::vec3 GetCameraPosition() const;

    engine::NodeRef characterTransform;
    engine::ComponentRef<engine::RigidBody2D> characterRigidbody;
    glm::vec2 spawnPoint{0.0F};
    float characterSpeed = 2.0F;
    engine::NodeRef winObstacle;
    int collectToWin = kDefaultCollectToWin;
    std::vector<glm::vec2> winSpawnPoints;

protected:
    void LinkPlayer(Player& player, ScreenWithMinigame& screen) override;

private:
    void UpdateTask();
    void RepositionObstacle();
    void ProcessInput(float deltaTime);
    void HandleMove(float deltaTime);
    void StopCharacter();
    // How near the hunter's centre comes to the prey's before the two touch.
    float TouchDistance() const;

    int collected = 0;
    // The push of the frames since the last physics step, which acts on the next one.
    glm::vec2 push_{0.0F};
};

}  // namespace game

#endif

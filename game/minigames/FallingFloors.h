#ifndef GAME_MINIGAMES_FALLINGFLOORS_H
#define GAME_MINIGAMES_FALLINGFLOORS_H

#include <cstddef>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"
#include "game/minigames/MinigameBase.h"

namespace engine {
class Node;
class RigidBody2D;
}  // namespace engine

namespace game {

// The sinking column: a stack of platforms sinks steadily through the picture while the character, a 2D
// body, runs left and right and jumps from platform to platform to stay in it. Each platform that sinks
// through the bottom line counts as passed and goes back to the top with a new offset until the level
// has supplied all it needs; the last one through wins. A damage trigger (the pit under the column, the
// spikes over it) costs a life; none left loses.
//
// Content fields: those of MinigameBase and "characterTransform", "characterRigidbody", "spawnPoint",
// "characterSpeed" (2), "jumpForce" (2), "root", "floors" (each a 2D body tagged "MinigameObstacle"),
// "currentLifes" (0). The character with its body, the root and at least one platform are required.
class FallingFloors final : public MinigameBase {
public:
    static constexpr float kFloorHeight = 4.0F;
    static constexpr float kFirstFloorY = 2.5F;
    static constexpr const char* kStartWord = "Go!";

    // What a difficulty setting makes of a level.
    struct Difficulty {
        float speed;
        int passToWin;
        float randomRange;
    };
    // 0 easy, 1 normal, anything else hard.
    static Difficulty DifficultyFor(int difficulty);

    FallingFloors();
    ~FallingFloors() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses missing parts.
    void OnCreate() override;

    bool Tick(float deltaTime) override;
    // A platform went through the bottom line.
    void OnObstacleCollide(engine::Node& obstacle) override;
    void OnDamage() override;
    MinigameInput GetScriptedInput(bool toLose) const override;

    // The difficulty table and the platforms' spacing, without the rest of a level's setup.
    void ApplyDifficulty(int difficulty);

    int GetPassed() const { return passed_; }
    int GetPassToWin() const { return passToWin; }
    float GetSpeed() const { return speed; }
    float GetRandomRange() const { return randomRange; }
    float GetFloorHeight() const { return floorHeight; }
    bool IsCountingDown() const { return evaluator_.IsEvaluate(); }
    glm::vec2 GetRootPosition() const { return rootPosition_; }
    // Positions in the play area's own space (the game's node).
    glm::vec2 GetCharacterPosition() const;
    glm::vec2 GetFloorPosition(std::size_t index) const;
    glm::vec2 GetCharacterVelocity() const;

    engine::NodeRef characterTransform;
    engine::ComponentRef<engine::RigidBody2D> characterRigidbody;
    glm::vec2 spawnPoint{0.0F};
    float characterSpeed = 2.0F;
    float jumpForce = 2.0F;
    engine::NodeRef root;
    std::vector<engine::NodeRef> floors;

protected:
    void LinkPlayer(Player& player, ScreenWithMinigame& screen) override;

private:
    // A platform as the scripted player sees it: its middle and half extents in the play area.
    struct FloorView {
        glm::vec2 at{0.0F};
        glm::vec2 half{0.0F};
        float Top() const { return at.y + half.y; }
    };
    // How the scripted player goes up to the next platform: from where, waiting where, rising beside it.
    struct JumpPlan {
        float from = 0.0F;    // where it leaves home: a standing jump there, or a run off home's edge
        float waitAt = 0.0F;  // where it waits for room under the top of the picture
        float beside = 0.0F;  // the line it rises along, clear of the next platform
        float away = 1.0F;    // the side of the next platform it goes up on
        bool running = false;
    };

    void SetupLevel();
    void BeginCountdown();
    void UpdateTask();
    void TickGameLoop(float deltaTime);
    void HandleJump();
    void HandleMove(float deltaTime);
    // Holds the character still and out of every contact while no level is played (the countdown, a
    // pause, the flight out after a loss), so that nothing happens to it while the player cannot steer.
    void HoldCharacter(bool hold);
    void StopCharacter() override;
    int FloorIndex(const engine::Node& node) const;
    float RandomOffset();
    FloorView ViewOf(std::size_t index) const;
    // How high a jump started now would carry the character, and where the picture ends at the top.
    float JumpRise(float verticalSpeed) const;
    float ViewTop() const;
    float ViewHalfWidth() const;
    JumpPlan PlanJump(const FloorView& home, const FloorView& next, float radius, float x) const;
    float CharacterRadius() const;

    float speed = 1.0F;
    float floorHeight = kFloorHeight;
    float randomRange = 2.0F;
    int passToWin = 8;
    ValueEvaluator evaluator_;
    glm::vec2 rootPosition_{0.0F};
    int passed_ = 0;
    // Platforms counted on this trip down: one that stays in the line over a pause (the 2D world starts
    // afresh on the next visit and reports it again) is counted once.
    std::vector<bool> counted_;
    std::vector<engine::RigidBody2D*> floorBodies_;
    std::vector<glm::vec2> floorHalfSizes_;
};

}  // namespace game

#endif

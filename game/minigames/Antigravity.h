#ifndef GAME_MINIGAMES_ANTIGRAVITY_H
#define GAME_MINIGAMES_ANTIGRAVITY_H

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"
#include "game/minigames/GravityFlight.h"
#include "game/minigames/MinigameBase.h"

namespace engine {
class Node;
class RigidBody2D;
}  // namespace engine

namespace game {

// The gravity runner: slabs scroll past from right to left and the character, a body pulled by the
// game's own gravity, rides them. The jump button turns that gravity upside down; after a flip the next
// one waits until the character has touched a slab again. Slabs that leave at the left come back at the
// right at another height, so the run never ends by itself: surviving the time wins, touching the edge
// of the play area costs a life (the game's lives are scene content; none left loses).
//
// Content fields: those of MinigameBase and "characterTransform", "characterRigidbody", "spawnPoint",
// "root" (the node that scrolls), "obstacles" (the slabs below it that come round again), "speed" (2),
// "spaceBetween" (4). The character, its body, the root and at least one obstacle are required. A child
// "Figure" of the character, its picture, is turned upside down while the pull is upwards.
class Antigravity final : public MinigameBase {
public:
    static constexpr float kFirstObstacleX = 6.5F;
    static constexpr float kMinHeight = 1.0F;
    static constexpr float kMaxHeight = 4.0F;
    static constexpr const char* kStartWord = "Go!";

    // What a difficulty setting makes of a level.
    struct Difficulty {
        float speed;
        float spaceBetween;
        float surviveTime;
        float gravityY;
    };
    // 0 easy, 1 normal, anything else hard.
    static Difficulty DifficultyFor(int difficulty);
    // The task line for the time left: always two decimals.
    static std::string TaskLine(float surviveTime);

    // Out of line: the references below are made where their types are complete.
    Antigravity();
    ~Antigravity() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses missing parts.
    void OnCreate() override;

    bool Tick(float deltaTime) override;
    // An obstacle went out at the left: it comes round again at the right.
    void OnObstacleCollide(engine::Node& obstacle) override;
    // The character touched a slab: it may flip again.
    void OnCharacterCollide() override;
    void OnDamage() override;
    MinigameInput GetScriptedInput(bool toLose) const override;

    // The difficulty table alone (nothing of the game calls it).
    void ApplyDifficulty(int difficulty);

    float GetSpeed() const { return speed; }
    float GetSpaceBetween() const { return spaceBetween; }
    float GetSurviveTime() const { return surviveTime_; }
    glm::vec2 GetGravity() const { return gravity_; }
    glm::vec2 GetRootPosition() const { return rootPosition_; }
    bool IsCanJump() const { return isCanJump_; }
    bool IsCountingDown() const { return evaluator_.IsEvaluate(); }
    // The character's position in the play area (the game's own node).
    glm::vec2 GetCharacterPosition() const;

    engine::NodeRef characterTransform;
    engine::ComponentRef<engine::RigidBody2D> characterRigidbody;
    glm::vec2 spawnPoint{-2.5F, 0.0F};
    engine::NodeRef root;
    std::vector<engine::NodeRef> obstacles;
    float speed = 2.0F;
    float spaceBetween = 4.0F;

protected:
    void LinkPlayer(Player& player, ScreenWithMinigame& screen) override;

private:
    void SetupLevel();
    void BeginCountdown();
    void UpdateTask();
    void TickGameLoop(float deltaTime);
    void ProcessInput();
    void HandleJump();
    void StopCharacter() override;
    void ShowPull();
    // Hands one slab's box, in the play area, to the scripted player's look ahead.
    void AddSlab(GravityFlight& flight, const engine::Node& slab) const;
    // Whether the scripted player flips now, keeping to the flip time it chose before while that works.
    bool PlanFlip(const GravityFlight::Choices& choices) const;
    // A height for an obstacle: 1 to 4 from the middle line, above when `up`.
    float DrawHeight(bool up);

    float surviveTime_ = 0.0F;
    // When the scripted player means to flip next (the game's lifetime), or negative.
    mutable float plannedFlip_ = -1.0F;
    ValueEvaluator evaluator_;
    glm::vec2 rootPosition_{0.0F};
    glm::vec2 gravity_{0.0F, 10.0F};
    bool isCanJump_ = true;
    engine::Node* figure_ = nullptr;
    // The task line is written every frame; its room is kept so that writing it allocates nothing.
    std::string taskLine_;
};

}  // namespace game

#endif

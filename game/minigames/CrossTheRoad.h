#ifndef GAME_MINIGAMES_CROSSTHEROAD_H
#define GAME_MINIGAMES_CROSSTHEROAD_H

#include <array>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/ObjectPool.h"
#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"
#include "game/minigames/MinigameBase.h"

namespace engine {
class Collider2D;
class Node;
}  // namespace engine

namespace game {

class Car;

// The road crossing: the character hops one row up or down with the vertical move axis over four lanes
// of cars (the lower two driving left, the upper two right). Reaching the far side counts a pass and
// turns the goal round, so the player crosses back and forth; a car costs a life and throws the
// character back to the side it set out from. Enough passes win, no lives left loses.
//
// Content fields: those of MinigameBase and "characterTransform", "spawnPoint", "characterSpeed" (1),
// "winColliders" (the upper goal, then the lower one), "carTemplate", "linesRoot", "lines" (four lanes),
// "speed" (1). The character, both goals, the car and the four lanes are required.
class CrossTheRoad final : public MinigameBase {
public:
    static constexpr int kLanes = 4;
    static constexpr float kTopRow = 2.5F;
    static constexpr float kBottomRow = -2.5F;
    static constexpr float kHopTime = 0.2F;
    static constexpr float kBounceTime = 0.4F;
    static constexpr float kHopCooldown = 0.05F;
    static constexpr float kLaunchX = 5.5F;
    static constexpr std::size_t kPoolCapacity = 8;
    static constexpr std::size_t kMaxIdleCars = 32;
    static constexpr const char* kStartWord = "Cross!";

    // What a difficulty setting makes of a level.
    struct Difficulty {
        float innerDifficulty;
        int lifes;
        int passToWin;
        float characterSpeed;
    };
    // 0 easy, 1 normal, anything else hard.
    static Difficulty DifficultyFor(int difficulty);

    // Out of line: the references below are made where their types are complete.
    CrossTheRoad();
    ~CrossTheRoad() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses missing parts and builds the car pool.
    void OnCreate() override;

    bool Tick(float deltaTime) override;
    void OnWin() override;
    void OnDamage() override;
    MinigameInput GetScriptedInput(bool toLose) const override;

    Car& GetCar();
    void ReturnCar(Car& car);

    // A hop of one row, refused at the edge, during a move and just after one.
    void Jump(bool up);
    // The difficulty table alone (nothing of the game calls it).
    void ApplyDifficulty(int difficulty);

    int GetPassed() const { return passed_; }
    int GetPassToWin() const { return passToWin; }
    float GetInnerDifficulty() const { return innerDifficulty; }
    float GetCharacterSpeed() const { return characterSpeed; }
    bool IsUpTriggerEnabled() const { return upTriggerEnabled_; }
    bool IsCharacterMoving() const { return characterEvaluator_.IsEvaluate(); }
    bool IsCountingDown() const { return evaluator_.IsEvaluate(); }
    float GetJumpCooldown() const { return jumpCooldown_; }
    const std::array<float, kLanes>& GetLaunchTimers() const { return launchTimer_; }
    std::size_t GetCarsOnRoad() const { return carsPool_ ? carsPool_->ActiveCount() : 0; }
    std::size_t GetIdleCars() const { return carsPool_ ? carsPool_->IdleCount() : 0; }
    // Every car made so far, on the road or idle in the pool.
    const std::vector<Car*>& GetCars() const { return cars_; }
    glm::vec2 GetCharacterPosition() const;

    engine::NodeRef characterTransform;
    glm::vec2 spawnPoint{0.0F, kBottomRow};
    float characterSpeed = 1.0F;
    std::vector<engine::ComponentRef<engine::Collider2D>> winColliders;
    engine::TemplateRef carTemplate;
    engine::NodeRef linesRoot;
    std::vector<engine::NodeRef> lines;
    float speed = 1.0F;
    int passToWin = 8;

protected:
    void LinkPlayer(Player& player, ScreenWithMinigame& screen) override;

private:
    void SetupLevel();
    void BeginCountdown();
    void UpdateTask();
    void UpdateLifes();
    void TickGameLoop(float deltaTime);
    void LaunchCar(int line);
    void ChangeWinTriggers();
    void BounceToSide();
    void ProcessInput();
    void MoveCharacter(float progress);
    Car* CreateCar();
    // The scripted player's look ahead: for each row of the road (the two pavements and the lanes
    // between them) and each planning step, whether a car covers the character's stretch of it then.
    static constexpr int kRows = 6;
    static constexpr int kPlanSteps = 100;
    static constexpr int kPlanSlack = 8;
    using RowClear = std::array<std::array<bool, kPlanSteps + kPlanSlack>, kRows>;
    void FillRowClear(RowClear& clear) const;
    // The first move of the quickest safe way from `from` to `goal` over the look ahead: -1 or 1 a hop,
    // 0 standing; false when there is none.
    bool PlanFirstHop(const RowClear& clear, int from, int goal, int& hop) const;
    // The planning steps a hop takes, with the pause before the next one.
    int HopSteps() const;
    int RowLane(float row) const;

    float innerDifficulty = 1.0F;
    glm::vec2 baseCharacterPosition_{0.0F};
    glm::vec2 nextCharacterPosition_{0.0F};
    glm::vec3 characterScale_{1.0F};
    ValueEvaluator evaluator_;
    ValueEvaluator characterEvaluator_;
    int passed_ = 0;
    std::array<float, kLanes> launchTimer_{};
    bool upTriggerEnabled_ = true;
    float jumpCooldown_ = 0.0F;
    float scaleOnMove_ = 0.5F;
    bool destroying_ = false;
    std::unique_ptr<engine::ObjectPool<Car*>> carsPool_;
    std::vector<Car*> cars_;
};

}  // namespace game

#endif

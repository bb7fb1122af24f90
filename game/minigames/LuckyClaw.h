#ifndef GAME_MINIGAMES_LUCKYCLAW_H
#define GAME_MINIGAMES_LUCKYCLAW_H

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"
#include "game/minigames/MinigameBase.h"

namespace game {

class Ball;
class PointZone;

// The lucky claw: a claw runs left and right along the top with the horizontal move axis, holding a
// ball; jump lets it go. The ball falls through pegs into one of the scoring zones at the bottom, which
// adds its value and draws a new one, and the ball is back on the claw. Enough points win; nothing
// loses. The harder settings bring in a swaying row of pegs, and the hardest one more row.
//
// Content fields: those of MinigameBase and "claw", "spawnCenter", "ball", "clawPosition", "zones",
// "mediumObstacles", "hardObstacles". All are required, and at least one zone.
class LuckyClaw final : public MinigameBase {
public:
    static constexpr float kClawSpeed = 4.0F;
    static constexpr float kClawReach = 4.0F;
    static constexpr glm::vec3 kSpawnCenter{0.0F, 2.25F, 0.0F};
    static constexpr float kSway = 0.5F;

    // What a difficulty setting makes of a level.
    struct Difficulty {
        int scoreToWin;
        bool mediumObstacles;
        bool hardObstacles;
        bool sway;
    };
    // 1 mildest, 2 harder, anything else (0) hardest.
    static Difficulty DifficultyFor(int difficulty);

    // Out of line: the references below are made where their types are complete.
    LuckyClaw();
    ~LuckyClaw() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses missing parts: claw, hanging point, ball, obstacle groups, zones with their text and sparks.
    void OnCreate() override;

    bool Tick(float deltaTime) override;
    void OnExit() override;
    void OnResume() override;
    MinigameInput GetScriptedInput(bool toLose) const override;

    // A zone caught the ball.
    void OnScore(int amount);

    int GetScore() const { return score; }
    int GetScoreToWin() const { return scoreToWin; }
    int GetDifficulty() const { return difficulty; }
    bool IsBallDropped() const { return isBallDropped; }
    bool IsSwaying() const { return mediumObstaclesTransform != nullptr; }
    float GetClawX() const { return clawPosition.x; }
    Ball& GetBall() const { return *ball; }
    // The zones' centres across the play area, in the game's own space.
    float ZoneX(const PointZone& zone) const;

    engine::NodeRef claw;
    engine::NodeRef spawnCenter;
    engine::ComponentRef<Ball> ball;
    glm::vec3 clawPosition{0.0F};
    std::vector<engine::ComponentRef<PointZone>> zones;
    engine::NodeRef mediumObstacles;
    engine::NodeRef hardObstacles;

protected:
    void LinkPlayer(Player& player, ScreenWithMinigame& screen) override;

private:
    void UpdateTask();
    void SetupLevel();
    void ApplyDifficulty();
    void RandomZones();
    void TickGameLoop(float deltaTime);
    void ReleaseBall();
    void HandleMove(float deltaTime);
    void HandleJump();

    engine::Node* mediumObstaclesTransform = nullptr;
    glm::vec2 mediumObstaclesPosition{0.0F};
    ValueEvaluator floorEvaluator;
    int difficulty = 1;
    int score = 0;
    int scoreToWin = 50;
    bool isBallDropped = false;
};

}  // namespace game

#endif

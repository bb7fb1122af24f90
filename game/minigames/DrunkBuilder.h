#ifndef GAME_MINIGAMES_DRUNKBUILDER_H
#define GAME_MINIGAMES_DRUNKBUILDER_H

#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"
#include "game/minigames/MinigameBase.h"

namespace engine {
class Node;
}

namespace game {

class Floor;

// The drunk builder: a crane swings a storey to and fro above a foundation and the jump button lets it
// go; it falls onto the foundation or the tower under 2D physics. Every release counts, the view rises
// to the tower's new top and the crane brings the next storey. A storey that reaches the ground costs a
// life (the first release's miss is free). Enough releases win, no lives left loses. Difficulty 1 is
// the mildest: a wide foundation and a slow, short swing.
//
// Content fields: those of MinigameBase and "craneCenter", "craneRoot" (the swinging arm), "craneHead"
// (counter-turned so the load hangs level), "spawnCenter" (the hook), "rootPosition", "floorTemplate",
// "floorRoot" (where released storeys go), "foundation" (its x scale is its width), "placeToWin" (10),
// "craneDegreesAmplitude" (30), "craneTimeAmplitude" (2). All but craneCenter are required, and so is
// the camera node "cameraTransform" the view rises with.
class DrunkBuilder final : public MinigameBase {
public:
    static constexpr float kRiseTime = 0.4F;
    static constexpr float kFirstHeight = 0.5F;
    static constexpr float kStoreyRise = 1.5F;
    static constexpr float kBobHeight = 3.25F;
    static constexpr float kBobAmplitude = 0.25F;
    static constexpr float kBobRate = 0.2F;
    static constexpr const char* kStartWord = "Drop!";

    // What a difficulty setting makes of a level.
    struct Difficulty {
        int lifes;
        int placeToWin;
        int craneDegreesAmplitude;
        float foundationWidth;
        int craneTimeAmplitude;
    };
    // 1 the mildest, 2 harder, anything else (0) the hardest.
    static Difficulty DifficultyFor(int difficulty);
    // How many storeys of a level come double width.
    static int WideFloors(int difficulty);
    // The crane's pose at a moment of play: the arm's turn in degrees and its height.
    static float SwingDegrees(float lifetime, int timeAmplitude, int degreesAmplitude);
    static float BobHeight(float lifetime, int timeAmplitude);

    DrunkBuilder();
    ~DrunkBuilder() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Refuses missing parts.
    void OnCreate() override;

    bool Tick(float deltaTime) override;
    // A release: counts it, and the last one needed wins at once.
    void OnWin() override;
    // A storey reached the ground.
    void OnDamage() override;
    MinigameInput GetScriptedInput(bool toLose) const override;

    // The difficulty table alone, on the current level's counters and foundation.
    void ApplyDifficulty(int difficulty);

    int GetPlaced() const { return placed; }
    int GetPlaceToWin() const { return placeToWin; }
    int GetDifficulty() const { return difficulty; }
    int GetCraneDegreesAmplitude() const { return craneDegreesAmplitude; }
    int GetCraneTimeAmplitude() const { return craneTimeAmplitude; }
    float GetHeight() const { return height; }
    float GetViewHeight() const { return centerPosition.y; }
    bool IsCountingDown() const { return evaluator_.IsEvaluate(); }
    bool IsRising() const { return floorEvaluator_.IsEvaluate(); }
    Floor* GetCurrentFloor() const { return currentFloor; }
    const std::vector<Floor*>& GetDroppedFloors() const { return droppedFloors; }
    float GetRootRotation() const { return rootRotation; }
    float GetHeadRotation() const { return headRotation; }

    engine::NodeRef craneCenter;
    engine::NodeRef craneRoot;
    engine::NodeRef craneHead;
    engine::NodeRef spawnCenter;
    glm::vec3 rootPosition{0.0F};
    engine::TemplateRef floorTemplate;
    engine::NodeRef floorRoot;
    engine::NodeRef foundation;
    int placeToWin = 10;
    int craneDegreesAmplitude = 30;
    int craneTimeAmplitude = 2;

protected:
    void LinkPlayer(Player& player, ScreenWithMinigame& screen) override;

private:
    void BeginCountdown();
    void UpdateTask();
    void UpdateLifes();
    void SetupLevel();
    void ClearTower();
    void TickGameLoop(float deltaTime);
    void SpawnFloor();
    void ReleaseFloor();
    float FindHighestFloor() const;
    void HandleJump();
    // No storey let go is still falling or swaying.
    bool IsTowerAtRest() const;
    float LocalX(const engine::Node& node) const;
    // Where the scripted player lets the hanging storey go, across the storeys' space.
    float AimX() const;
    float HangingX() const;

    float rootRotation = 0.0F;
    float headRotation = 0.0F;
    ValueEvaluator evaluator_;
    ValueEvaluator floorEvaluator_;
    int difficulty = 1;
    glm::vec2 centerPosition{0.0F};
    float height = 0.0F;
    std::vector<Floor*> droppedFloors;
    int placed = 0;
    Floor* currentFloor = nullptr;
};

}  // namespace game

#endif

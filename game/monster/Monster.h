#ifndef GAME_MONSTER_MONSTER_H
#define GAME_MONSTER_MONSTER_H

#include <glm/glm.hpp>
#include <string>

#include "engine/core/Random.h"
#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"
#include "game/monster/MonsterEmotion.h"
#include "game/monster/MonsterState.h"

namespace engine {
class Animator;
class ClipPlayer;
class NavAgent;
class Node;
class ParticleEffect;
}  // namespace engine

namespace game {

class PatrolPath;
class Player;

// The TV man's speeds, ranges and chase length at one difficulty.
struct MonsterTuning {
    float patrolingSpeed = 2.0F;
    float chasingTriggerDistance = 6.0F;
    float idleChasingTriggerDistance = 10.0F;
    float screamTriggerDistance = 2.5F;
    float chaseSpeed = 4.0F;
    float baseChaseTime = 20.0F;

    // The base values scaled for difficulty `d` (0 upward): each harder step walks faster, sees
    // farther, screams from farther and chases longer.
    MonsterTuning ForDifficulty(int d) const;
    bool operator==(const MonsterTuning&) const = default;
};

// The TV man. He walks the building on the navmesh with his agent: along his patrol path, stopping now
// and then to search, after the player once he sees him near enough, and into the scream once he
// catches him. Game drives him: Tick each frame and OnFixedUpdate each physics step while a run plays.
//
// He sees the player when the player is within the distance in force and a line from 2 units above
// his feet to the player meets the player's collider first (walls, shelves and closed doors hide the
// player). While a timer of his runs (a search, a stun) his patrol and chase clock stands still.
//
// His node carries the agent, a kinematic body and a capsule tagged "Monster" that the door triggers
// see; "Body" below it is the figure with the animator, "Body/Head/Screen" the face.
//
// Content fields: "_animator", "navigationAgent", "patrolPath", "patrolingSpeed" (2),
// "chasingTriggerDistance" (6), "idleChasingTriggerDistance" (10), "screamTriggerDistance" (2.5),
// "chaseSpeed" (4), "baseChaseTime" (20), "screenEmotion", the five clip names "idleEmotionName",
// "attentionEmotionName", "chaseEmotionName", "chaseEndEmotionName", "stunEmotionName",
// "stunParticles", "triggerSphere".
class Monster final : public engine::Component {
public:
    // A chase of this length or longer never ends by itself.
    static constexpr float kEndlessChase = 9999.0F;
    // Where a switched-off TV man waits.
    static constexpr glm::vec3 kParking{10000.0F, 0.0F, 0.0F};
    // The line of sight starts this high above his feet.
    static constexpr float kEyeHeight = 2.0F;

    Monster();
    ~Monster() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;

    // Ready for a run: his action clock at 10 to 20 s, the player as what he looks for.
    void Init();
    // Into play: tuned for the stored difficulty and following its changes, agent on, patrolling.
    void Enable();
    // Out of play: chase music paused, timers forgotten, idle, agent off, parked at kParking.
    void Disable();
    bool IsEnabled() const { return enabled_; }

    // Walks this path from its start. A path without points, or with a point off the navmesh, leaves
    // him standing where he is (one warning names the path).
    void SetPatrolPath(PatrolPath& path);
    PatrolPath* GetPatrolPath() const { return patrolPath.get(); }
    void InitPatrolPath();

    void SetPosition(const glm::vec3& position);
    // His position and rotation become those of `other`.
    void SetTransform(const engine::Node& other);
    glm::vec3 GetPosition() const;
    MonsterState GetState() const { return currentState_; }
    bool IsChasing() const { return currentState_ == MonsterState::Chasing; }
    // Seconds left of a stun, 0 when he is not stunned.
    float GetStunTime() const;

    void Tick(float deltaTime);
    void OnFixedUpdate();

    // Chases the player for `time` seconds (0: his base chase time; kEndlessChase or more: without end).
    // A chase started during a chase starts over with the new time. Nothing while he is switched off.
    void BeginChase(Player& player, float time);
    // Stops a chase from outside: his clock runs out, so the next frame he searches.
    void EndChase();
    void SetChasingSpeed(float speed);
    void SetTarget(engine::Node* target, bool isStatic);
    // Sets the state and runs its entry (Idle for a value that names no state).
    void SetState(MonsterState state);
    void SetEmotion(MonsterEmotion emotion);
    void Stun(float time);
    void SetSpeed(float speed);
    void SetAnimationSpeed(float speed);
    void SetDestination(const glm::vec3& position);
    // The body's animator (the scream sets its triggers). Throws when the content has none.
    engine::Animator& GetAnimator();

    // The difficulty event's handler: the tuning of that difficulty from now on; the distance in force
    // and the agent's speed follow at the next state entry.
    void OnDifficultyChanged(int difficulty);

    const MonsterTuning& GetTuning() const { return final_; }
    float GetNoticeDistance() const { return currentChasingTriggerDistance_; }
    float GetActionTimer() const { return actionTimer_; }
    bool IsTimerRunning() const { return evaluator_.IsEvaluate(); }
    bool IsEndlessChase() const { return isEndlessChase_; }
    bool IsTargetStatic() const { return isTargetStatic_; }
    engine::Node* GetTarget() const { return target_; }
    // The agent's speed and destination as he last set them.
    float GetSpeed() const;

    engine::ComponentRef<engine::Animator> _animator;
    engine::ComponentRef<engine::NavAgent> navigationAgent;
    engine::ComponentRef<PatrolPath> patrolPath;
    MonsterTuning base;
    engine::ComponentRef<engine::ClipPlayer> screenEmotion;
    std::string idleEmotionName = "idleMonsterEmotion";
    std::string attentionEmotionName = "attentionMonsterEmotion";
    std::string chaseEmotionName = "chaseMonsterEmotion";
    std::string chaseEndEmotionName = "chaseEndMonsterEmotion";
    std::string stunEmotionName = "stunMonsterEmotion";
    engine::ComponentRef<engine::ParticleEffect> stunParticles;
    engine::NodeRef triggerSphere;

private:
    using TimerAction = void (Monster::*)();

    // What the state changes to, traced; no entry runs.
    void ChangeState(MonsterState state);
    void OnPatroling();
    void OnChasing();
    void OnIdle();
    void OnStunned();
    void OnJumpscare();

    // A one-shot timer on the evaluator: `action` runs once after `seconds`.
    void StartTimer(float seconds, TimerAction action);
    void RunTimerAction();

    void SetIdleState();
    void OnIdleExit();
    void OnStunExit();
    void ReturnToPatrolPath();
    void SetNoticeDistance(float distance);
    void CheckChaseBegin();
    void CheckScream();
    void StartScream(Player& player);
    // The player whose collider the line of sight meets first within `distance`, or nullptr.
    Player* SeenPlayer(float distance) const;
    bool IsUsable(PatrolPath& path);
    void PauseChaseMusic();
    void SetTrigger(const char* trigger);

    bool enabled_ = false;
    bool subscribed_ = false;
    bool pathUsable_ = false;
    const PatrolPath* warnedPath_ = nullptr;
    MonsterState currentState_ = MonsterState::Idle;
    bool isTargetStatic_ = true;
    bool isEndlessChase_ = false;
    float currentChasingTriggerDistance_ = 0.0F;
    float actionTimer_ = 0.0F;
    MonsterTuning final_{2.0F, 6.0F, 10.0F, 3.0F, 4.0F, 20.0F};
    engine::Node* target_ = nullptr;
    engine::LayerMask sightLayers_ = engine::LayerMask::All();
    ValueEvaluator evaluator_;
    TimerAction timerAction_ = nullptr;
    // His own draws, so that when and how long he searches never shifts anyone else's (a code lock's
    // digit, an item's spin); seeded from the run's seed.
    engine::Random random_;
};

}  // namespace game

#endif

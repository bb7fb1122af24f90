/*
 * Runs the monster as a state machine over a navigation agent, an animator and a screen face.
 * SetState changes the state and runs its entry method, which sets such things as speed, animation
 * and emotion. Two clocks drive Tick: evaluator_ times searches and stuns and, while it runs,
 * holds back actionTimer_, which limits patrols and chases. OnFixedUpdate steers towards the
 * patrol point or target_ and looks for the player, which can start a chase or, during one, the
 * scream. Enable has to come first, since Tick and OnFixedUpdate do nothing before it.
 */
#include "game/monster/Monster.h"

#include <stdexcept>

#include "engine/animation/Animator.h"
#include "engine/animation/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/navigation/NavAgent.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/monster/PatrolPath.h"
#include "game/monster/Scream.h"
#include "game/player/Player.h"

namespace game {

namespace {

constexpr float kPatrolAnimationSpeed = 0.75F;
constexpr float kChaseAnimationFactor = 0.375F;
constexpr float kJumpscareAnimationSpeed = 0.5F;
constexpr float kStunnedSearchSeconds = 4.0F;
constexpr float kStunSeconds = 4.0F;
constexpr float kEndlessResumeSeconds = 1.0F;
constexpr int kLinear = -1;
// A patrol point counts as on the navmesh when the mesh passes this close under it.
constexpr float kPointOnMesh = 0.5F;
// A new destination costs the agent a path search: one that barely moved keeps the old way.
constexpr float kDestinationMoved = 0.2F;
constexpr std::uint32_t kRandomStream = 0x7e1e7u;

}  // namespace

// Difficulty 0 leaves the content's numbers as they are; at 2, patrol speed gains 1, the notice
// distance 2 on patrol and 4 while searching, the scream distance 1.5, chase speed 0.5 and chase
// time 20 seconds. The results fill the struct by position, so their order must follow its fields.
MonsterTuning MonsterTuning::ForDifficulty(int d) const {
    const float step = static_cast<float>(d);
    return {patrolingSpeed + 0.5F * step,
            chasingTriggerDistance + step,
            idleChasingTriggerDistance + 2.0F * step,
            screamTriggerDistance + 0.75F * step,
            chaseSpeed + 0.25F * step,
            baseChaseTime + 10.0F * step};
}

Monster::Monster() = default;

Monster::~Monster() {
    if (subscribed_) {
        if (Game* game = Game::GetInstance()) {
            game->OnDifficultyChanged.Remove(this, &Monster::OnDifficultyChanged);
        }
    }
}

void Monster::DescribeFields(engine::FieldVisitor& fields) {
    fields("_animator", _animator);
    fields("navigationAgent", navigationAgent);
    fields("patrolPath", patrolPath);
    fields("patrolingSpeed", base.patrolingSpeed);
    fields("chasingTriggerDistance", base.chasingTriggerDistance);
    fields("idleChasingTriggerDistance", base.idleChasingTriggerDistance);
    fields("screamTriggerDistance", base.screamTriggerDistance);
    fields("chaseSpeed", base.chaseSpeed);
    fields("baseChaseTime", base.baseChaseTime);
    fields("screenEmotion", screenEmotion);
    fields("idleEmotionName", idleEmotionName);
    fields("attentionEmotionName", attentionEmotionName);
    fields("chaseEmotionName", chaseEmotionName);
    fields("chaseEndEmotionName", chaseEndEmotionName);
    fields("stunEmotionName", stunEmotionName);
    fields("stunParticles", stunParticles);
    fields("triggerSphere", triggerSphere);
}

void Monster::OnCreate() {
    engine::Random seeded = GetWorld().GetRandom();  // a copy: the world's own sequence is not advanced
    // The same world state gives the same seed, so his random choices can be repeated; the
    // constant keeps his sequence apart from the world's.
    random_.Seed(seeded.NextBits() ^ kRandomStream);
    if (!navigationAgent) {
        navigationAgent.Set(GetNode().GetComponent<engine::NavAgent>());
    }
    if (!_animator) {
        _animator.Set(GetNode().GetComponentInChildren<engine::Animator>(true));
    }
}

void Monster::Init() {
    actionTimer_ = random_.Range(10.0F, 20.0F);
    Game* game = Game::GetInstance();
    Player* player = game != nullptr ? game->GetPlayer() : nullptr;
    target_ = player != nullptr ? &player->GetRealTransform() : nullptr;
}

void Monster::Enable() {
    const Data* data = Data::GetInstance();
    // final_ must be filled before SetState below, whose entry method reads the patrol speed and
    // notice distance from it.
    OnDifficultyChanged(data != nullptr ? data->GetDifficulty() : 1);
    if (Game* game = Game::GetInstance(); game != nullptr && !subscribed_) {
        game->OnDifficultyChanged.Add(this, &Monster::OnDifficultyChanged);
        subscribed_ = true;
    }
    enabled_ = true;
    if (navigationAgent) {
        navigationAgent->SetEnabled(true);
    }
    SetState(MonsterState::Patroling);
    // Comes after enabled_ and the Patroling state are set, because with an unusable path it turns
    // exactly that combination into a search.
    InitPatrolPath();
}

void Monster::Disable() {
    if (subscribed_) {
        if (Game* game = Game::GetInstance()) {
            game->OnDifficultyChanged.Remove(this, &Monster::OnDifficultyChanged);
        }
        subscribed_ = false;
    }
    PauseChaseMusic();
    isEndlessChase_ = false;
    // A search or stun left running would wake him the moment he is back.
    evaluator_.Stop();
    SetState(MonsterState::Idle);
    enabled_ = false;
    if (navigationAgent) {
        navigationAgent->SetEnabled(false);
    }
    GetNode().SetWorldPosition(kParking);
}

// Speeds, notice distance and chase time already in force stay until the next state or chase reads
// final_; the scream distance is read afresh at each check.
void Monster::OnDifficultyChanged(int difficulty) {
    final_ = base.ForDifficulty(difficulty);
}

void Monster::SetPatrolPath(PatrolPath& path) {
    patrolPath.Set(&path);
    InitPatrolPath();
}

void Monster::InitPatrolPath() {
    pathUsable_ = patrolPath && IsUsable(*patrolPath);
    if (!pathUsable_) {
        // Nowhere to go: he searches where he stands until a usable path comes.
        if (navigationAgent) {
            navigationAgent->ResetPath();
        }
        if (enabled_ && currentState_ == MonsterState::Patroling) {
            SetIdleState();
        }
        return;
    }
    const glm::vec3 start = patrolPath->Init();
    // Back from his parking place (or anywhere else off the mesh) he comes in at his path.
    if (!GetWorld().GetNavigation().NearestPoint(GetPosition())) {
        SetPosition(start);
    }
    SetDestination(start);
}

bool Monster::IsUsable(PatrolPath& path) {
    std::string fault;
    if (path.Points() == 0) {
        fault = "has no points";
    } else {
        engine::NavMesh& navigation = GetWorld().GetNavigation();
        for (std::size_t i = 0; i < path.Points() && fault.empty(); ++i) {
            const glm::vec3 point = path.GetPoint(i).GetWorldPosition();
            const std::optional<glm::vec3> onMesh = navigation.NearestPoint(point, kPointOnMesh);
            // The sideways gap is measured apart from height: a nearest mesh point 0.3 to the side
            // passes, one 0.6 away makes the whole path unusable.
            if (!onMesh ||
                glm::distance(glm::vec2(onMesh->x, onMesh->z), glm::vec2(point.x, point.z)) > kPointOnMesh) {
                fault = "has point " + std::to_string(i) + " off the navmesh";
            }
        }
    }
    if (fault.empty()) {
        return true;
    }
    if (warnedPath_ != &path) {
        warnedPath_ = &path;
        NS_LOG_WARN("patrol path '", path.GetNode().GetPath(), "' ", fault, ": the TV man stays where he is");
    }
    return false;
}

void Monster::SetPosition(const glm::vec3& position) {
    GetNode().SetWorldPosition(position);
}

void Monster::SetTransform(const engine::Node& other) {
    GetNode().SetWorldPose(other.GetWorldPosition(), other.GetWorldRotation());
}

glm::vec3 Monster::GetPosition() const {
    return GetNode().GetWorldPosition();
}

float Monster::GetStunTime() const {
    return currentState_ == MonsterState::Stunned && evaluator_.IsEvaluate() ? evaluator_.GetTimeLeft()
                                                                             : 0.0F;
}

void Monster::Tick(float deltaTime) {
    if (!enabled_) {
        return;
    }
    // The timer may end here and its action may change the state; returning keeps actionTimer_
    // from counting in the same tick.
    if (evaluator_.IsEvaluate()) {
        evaluator_.Update(deltaTime);
        return;
    }
    actionTimer_ -= deltaTime;
    if (actionTimer_ > 0.0F) {
        return;
    }
    if (currentState_ == MonsterState::Chasing) {
        PauseChaseMusic();
        // Makes the target static, or OnFixedUpdate would go on steering him to the player after
        // the chase.
        ReturnToPatrolPath();
        SetIdleState();
        // Set after SetIdleState, whose OnIdle shows the attention face and would otherwise
        // replace this one.
        SetEmotion(MonsterEmotion::ChaseEnd);
    } else if (currentState_ == MonsterState::Patroling) {
        SetIdleState();
    }
}

void Monster::OnFixedUpdate() {
    // While the scream runs the game stops him; he stands still and looks for nobody meanwhile.
    if (!enabled_ || currentState_ == MonsterState::Stunned || currentState_ == MonsterState::Jumpscare) {
        return;
    }
    if (currentState_ == MonsterState::Patroling) {
        if (pathUsable_) {
            if (const std::optional<glm::vec3> next = patrolPath->IsInDestination(GetPosition())) {
                SetDestination(*next);
            }
        }
    } else if (target_ != nullptr && !isTargetStatic_) {
        // Reached while idle as well as chasing: after the stun in an endless chase, this is what
        // leads him after the player although his state is Idle.
        SetDestination(target_->GetWorldPosition());
    }
    if (currentState_ == MonsterState::Chasing) {
        CheckScream();
    } else {
        CheckChaseBegin();
    }
}

void Monster::BeginChase(Player& player, float time) {
    if (!enabled_) {
        return;
    }
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->PlayChaseTheme(true);
    }
    Sounds::PlayAt(GetNode(), "tvman_voice", 1.0F, 30.0F);
    // A search still running would end in OnIdleExit and put him back on patrol in mid-chase.
    evaluator_.Stop();
    // A time of 0 stands for the difficulty's own: a base of 30 seconds at difficulty 2 gives 50.
    actionTimer_ = time != 0.0F ? time : final_.baseChaseTime;
    if (time >= kEndlessChase) {
        isEndlessChase_ = true;
    }
    isTargetStatic_ = false;
    ChangeState(MonsterState::Chasing);
    target_ = &player.GetTransform();
    OnChasing();
}

// Leaves the state alone: with evaluator_ stopped and actionTimer_ at 0, the next Tick finds the
// chase's time used up and makes the change to a search itself.
void Monster::EndChase() {
    PauseChaseMusic();
    actionTimer_ = 0.0F;
    evaluator_.Stop();
    isEndlessChase_ = false;
    isTargetStatic_ = true;
}

void Monster::SetChasingSpeed(float speed) {
    SetSpeed(speed);
    SetAnimationSpeed(speed * kChaseAnimationFactor);
}

void Monster::SetTarget(engine::Node* target, bool isStatic) {
    target_ = target;
    isTargetStatic_ = isStatic;
}

// The entry method runs even when the state is unchanged, so asking for the current state again
// renews its speed and animation; ChangeState alone ignores a repeat.
void Monster::SetState(MonsterState state) {
    switch (state) {
        case MonsterState::Patroling:
            ChangeState(state);
            OnPatroling();
            break;
        case MonsterState::Chasing:
            ChangeState(state);
            OnChasing();
            break;
        case MonsterState::Stunned:
            ChangeState(state);
            OnStunned();
            break;
        case MonsterState::Jumpscare:
            ChangeState(state);
            OnJumpscare();
            break;
        case MonsterState::Idle:
        default:
            ChangeState(MonsterState::Idle);
            OnIdle();
            break;
    }
}

void Monster::ChangeState(MonsterState state) {
    if (state == currentState_) {
        return;
    }
    currentState_ = state;
    GetWorld().GetTrace().Emit("monster_state", {{"to", MonsterStateName(state)}});
}

void Monster::SetEmotion(MonsterEmotion emotion) {
    if (!screenEmotion) {
        return;
    }
    switch (emotion) {
        case MonsterEmotion::Attention:
            screenEmotion->Play(attentionEmotionName);
            break;
        case MonsterEmotion::Chase:
            screenEmotion->Play(chaseEmotionName);
            break;
        case MonsterEmotion::ChaseEnd:
            screenEmotion->Play(chaseEndEmotionName);
            break;
        case MonsterEmotion::Stun:
            screenEmotion->Play(stunEmotionName);
            break;
        case MonsterEmotion::Idle:
        default:
            screenEmotion->Play(idleEmotionName);
            break;
    }
}

void Monster::OnPatroling() {
    SetNoticeDistance(final_.chasingTriggerDistance);
    SetSpeed(final_.patrolingSpeed);
    SetAnimationSpeed(kPatrolAnimationSpeed);
    SetTrigger("Walk");
    SetEmotion(MonsterEmotion::Idle);
}

// Also serves OnStunExit as a timer action, so it must not set the state: there he moves at chase
// speed while still Idle, and CheckChaseBegin keeps looking.
void Monster::OnChasing() {
    evaluator_.Stop();
    SetChasingSpeed(final_.chaseSpeed);
    SetTrigger("Walk");
    SetEmotion(MonsterEmotion::Chase);
}

// Starts no timer itself: SetIdleState and OnStunExit start one after entering, while Disable
// leaves him without.
void Monster::OnIdle() {
    SetNoticeDistance(final_.idleChasingTriggerDistance);
    SetSpeed(0.0F);
    SetAnimationSpeed(1.0F);
    SetTrigger("Search");
    SetEmotion(MonsterEmotion::Attention);
}

void Monster::OnStunned() {
    if (stunParticles) {
        stunParticles->Play();
    }
    SetSpeed(0.0F);
    SetAnimationSpeed(1.0F);
    SetTrigger("Stun");
    SetEmotion(MonsterEmotion::Stun);
    StartTimer(kStunSeconds, &Monster::OnStunExit);
}

void Monster::OnJumpscare() {
    SetSpeed(0.0F);
    SetAnimationSpeed(kJumpscareAnimationSpeed);
}

// Like entering Stunned through SetState, but with the caller's length of time instead of
// kStunSeconds. Neither touches actionTimer_, which waits while the stun runs.
void Monster::Stun(float time) {
    if (stunParticles) {
        stunParticles->Play();
    }
    ChangeState(MonsterState::Stunned);
    SetSpeed(0.0F);
    SetAnimationSpeed(1.0F);
    SetTrigger("Stun");
    SetEmotion(MonsterEmotion::Stun);
    StartTimer(time, &Monster::OnStunExit);
}

void Monster::StartTimer(float seconds, TimerAction action) {
    timerAction_ = action;
    // The value goes from 0 to 0; only the duration matters, as evaluator_ serves as a plain
    // countdown.
    evaluator_.Evaluate(0.0F, 0.0F, seconds, kLinear);
    // Only `this` is captured, so the callback fits the function's own storage: no allocation.
    evaluator_.OnComplete([this] { RunTimerAction(); }, true);
}

void Monster::RunTimerAction() {
    const TimerAction action = timerAction_;
    // Cleared before the call, since the action may start the next timer: OnIdleExit can reach
    // StartTimer through SetIdleState, and clearing afterwards would wipe the action just stored.
    timerAction_ = nullptr;
    if (action != nullptr) {
        (this->*action)();
    }
}

// actionTimer_ is drawn here for the patrol that follows: it stands still while the search timer
// runs, so he searches for 2 to 4 seconds and then walks for 10 to 20 before the next search.
void Monster::SetIdleState() {
    actionTimer_ = random_.Range(10.0F, 20.0F);
    SetState(MonsterState::Idle);
    StartTimer(random_.Range(2.0F, 4.0F), &Monster::OnIdleExit);
}

void Monster::OnIdleExit() {
    if (!pathUsable_) {
        // No round to go back to: he searches on where he stands.
        SetIdleState();
        return;
    }
    SetNoticeDistance(final_.chasingTriggerDistance);
    SetState(MonsterState::Patroling);
}

void Monster::OnStunExit() {
    if (stunParticles) {
        stunParticles->Stop();
    }
    if (isEndlessChase_) {
        // He stands a second, then walks at chase speed after the player without chasing: the next
        // sight of the player starts a timed chase.
        SetState(MonsterState::Idle);
        StartTimer(kEndlessResumeSeconds, &Monster::OnChasing);
        return;
    }
    // Gives him the way back to his path just before his speed drops to 0; he sets off when
    // OnIdleExit restores the patrol speed.
    ReturnToPatrolPath();
    SetState(MonsterState::Idle);
    StartTimer(kStunnedSearchSeconds, &Monster::OnIdleExit);
}

void Monster::ReturnToPatrolPath() {
    isTargetStatic_ = true;
    if (pathUsable_) {
        SetDestination(patrolPath->GetCurrentPoint());
    }
}

void Monster::SetNoticeDistance(float distance) {
    currentChasingTriggerDistance_ = distance;
    if (triggerSphere) {
        // A notice distance of 5 gives a scale of 9. CheckChaseBegin does not consult the sphere;
        // SeenPlayer measures the distance itself.
        triggerSphere->SetLocalScale(glm::vec3(2.0F * distance - 1.0F));
    }
}

void Monster::CheckChaseBegin() {
    if (Player* player = SeenPlayer(currentChasingTriggerDistance_)) {
        BeginChase(*player, 0.0F);
    }
}

void Monster::CheckScream() {
    Player* player = SeenPlayer(final_.screamTriggerDistance);
    if (player == nullptr) {
        return;
    }
    // The state changes before the scream starts, so OnFixedUpdate stops steering and looking from
    // the next step, even if there is no Scream to play.
    SetState(MonsterState::Jumpscare);
    StartScream(*player);
}

void Monster::StartScream(Player& player) {
    // The scream takes the player's view from here, with the body's animator playing the scream.
    if (Scream* scream = Scream::GetInstance(); scream != nullptr && _animator) {
        scream->DoScream(*_animator, player);
    }
}

// Three tests in turn: target_ within the distance, a line from his eyes to it, and a Player on
// the node that was hit or above it. The distance goes first and spares the physics query when he
// is too far away.
Player* Monster::SeenPlayer(float distance) const {
    if (target_ == nullptr) {
        return nullptr;
    }
    const glm::vec3 from = GetPosition();
    const glm::vec3 to = target_->GetWorldPosition();
    if (glm::distance(from, to) > distance) {
        return nullptr;
    }
    const std::optional<engine::RaycastHit> hit = GetWorld().GetPhysics().Linecast(
        from + glm::vec3(0.0F, kEyeHeight, 0.0F), to, sightLayers_, engine::QueryTriggers::Ignore);
    // The line has to meet the player: a wall hit instead hides the player, and hitting nothing at
    // all counts as not seen too.
    if (!hit || hit->node == nullptr || !hit->node->CompareTag("Player")) {
        return nullptr;
    }
    // The collider that was hit may sit on a child node, so the component is looked for up through
    // the parents.
    for (engine::Node* node = hit->node; node != nullptr; node = node->GetParent()) {
        if (Player* player = node->GetComponent<Player>()) {
            return player;
        }
    }
    return nullptr;
}

void Monster::PauseChaseMusic() {
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->StopChaseTheme();
    }
}

void Monster::SetTrigger(const char* trigger) {
    if (_animator) {
        _animator->SetTrigger(trigger);
    }
}

void Monster::SetSpeed(float speed) {
    if (navigationAgent) {
        navigationAgent->SetSpeed(speed);
    }
}

float Monster::GetSpeed() const {
    return navigationAgent ? navigationAgent->GetSpeed() : 0.0F;
}

void Monster::SetAnimationSpeed(float speed) {
    if (_animator) {
        _animator->SetSpeed(speed);
    }
}

void Monster::SetDestination(const glm::vec3& position) {
    if (!navigationAgent) {
        return;
    }
    const std::optional<glm::vec3>& current = navigationAgent->GetDestination();
    // Compared with the agent's present destination, so small moves add up: a target moving 0.15 a
    // step is skipped once, then taken at 0.3.
    if (current && glm::distance(*current, position) < kDestinationMoved) {
        return;
    }
    navigationAgent->SetDestination(position);
}

// The setters above quietly skip a missing animator; a caller who needs the object itself gets an
// error instead.
engine::Animator& Monster::GetAnimator() {
    if (!_animator) {
        throw std::logic_error("the TV man '" + GetNode().GetPath() + "' has no animator");
    }
    return *_animator;
}

}  // namespace game

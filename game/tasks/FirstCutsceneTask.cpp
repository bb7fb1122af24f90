/*
 * Plays a scripted camera scene as a state machine with five stages, numbered 0 to 4. Entering a
 * zone stores the player's starting pose, registers the task for ticks and starts the evaluator.
 * Tick advances the evaluator; when a stage runs out NextStage sets up the following one, and
 * Apply turns the current value into pose, field of view and noise. After stage 4 EndSequence
 * completes the task, puts the player back in play and hands the scene over to the monster.
 */
#include "game/tasks/FirstCutsceneTask.h"

#include <algorithm>

#include "engine/animation/Timeline.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Hands.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/rendering/Postprocessing.h"
#include "game/ui/GameUI.h"

namespace game {
namespace {

// The stage the sequence is in and how long each following one lasts.
constexpr float kWalkSeconds = 3.2F;
// Serves both pauses, states 1 and 3. The whole scene lasts 3.2 + 1 + 1.5 + 1 + 0.5 = 7.2 seconds.
constexpr float kPauseSeconds = 1.0F;
constexpr float kCloserSeconds = 1.5F;
constexpr float kTurnBackSeconds = 0.5F;
constexpr float kShakePower = 1.0F;
constexpr float kShakeSeconds = 2.0F;

// Switches the player's input, HUD, hands and own subscriptions together, so that one call with
// true is undone by one with false. Input, HUD and hands may each be missing; the subscriptions
// are switched either way.
void TakeOutOfPlay(Player& player, bool out) {
    PlayerInput* input = player.GetInput();
    GameUI* hud = player.GetHud();
    Hands* hands = player.GetHands();
    if (out) {
        if (input != nullptr) {
            input->Disable();
        }
        if (hud != nullptr) {
            hud->Hide();
        }
        if (hands != nullptr) {
            hands->Hide();
        }
        player.Unsubscribe();
        return;
    }
    if (input != nullptr) {
        input->Enable();
    }
    if (hud != nullptr) {
        hud->Show();
    }
    if (hands != nullptr) {
        hands->Show();
    }
    player.Subscribe();
}

}  // namespace

FirstCutsceneTask::FirstCutsceneTask() = default;
FirstCutsceneTask::~FirstCutsceneTask() = default;

void FirstCutsceneTask::DescribeFields(engine::FieldVisitor& fields) {
    Task::DescribeFields(fields);
    fields("wallPunches", wallPunches);
    fields("tvManAppearnce", tvManAppearnce);
    fields("cameraPosition", cameraPosition);
}

void FirstCutsceneTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Add(this, &FirstCutsceneTask::OnTaskZoneEnter);
    }
}

void FirstCutsceneTask::Unsubscribe() {
    Task::Unsubscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Remove(this, &FirstCutsceneTask::OnTaskZoneEnter);
    }
    if (!ending_) {
        StopSequence();
    }
}

void FirstCutsceneTask::OnTaskZoneEnter(engine::Node* zone) {
    (void)zone;
    // The scene walks the player about; a zone it walks them into must not start it over.
    if (playing_) {
        return;
    }
    Game* game = Game::GetInstance();
    Player* player = game == nullptr ? nullptr : game->GetPlayer();
    // Without a player, a camera root or a place to stand the scene can't run, so the task
    // completes at once instead of waiting for an end that never comes.
    if (player == nullptr || player->GetCameraRoot() == nullptr || !cameraPosition) {
        SetCompleted();
        return;
    }
    player_ = player;
    cameraRoot_ = player->GetCameraRoot();
    // The pose is taken before the first tick moves anything: state 0 blends away from it, and
    // state 4 turns the view back to this rotation.
    basePosition_ = player->GetPosition();
    baseRotation_ = cameraRoot_->GetWorldRotation();
    game->AddTickable(*this);
    TakeOutOfPlay(*player, true);

    state_ = 0;
    playing_ = true;
    targetPosition_ = cameraPosition->GetWorldPosition();
    targetRotation_ = cameraPosition->GetWorldRotation();
    evaluator_.EvaluateInOut(0.0F, 1.0F, kWalkSeconds);
    if (wallPunches) {
        wallPunches->Play();
    }
}

void FirstCutsceneTask::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    // A true result means the stage has run out. NextStage changes the state before Apply runs, so
    // Apply works for the new stage; after the last one playing_ is false and nothing is left to
    // apply.
    if (evaluator_.Update(deltaTime)) {
        NextStage();
        if (!playing_) {
            return;
        }
    }
    Apply(evaluator_.GetValue());
}

void FirstCutsceneTask::NextStage() {
    switch (state_) {
        case 0:
            // The tick that ends state 0 never reaches Apply with that state, so the view and the
            // player are put exactly on the target here. Otherwise they would stay where the tick
            // before left them.
            SetCameraRotation(1.0F);
            SetPlayerPosition(1.0F);
            state_ = 1;
            // A pause runs from 0 to 0: Apply has no case for this state, and only the time
            // counts.
            evaluator_.EvaluateInOut(0.0F, 0.0F, kPauseSeconds);
            if (tvManAppearnce) {
                tvManAppearnce->Play();
            }
            if (player_ != nullptr) {
                player_->Shake(kShakePower, kShakeSeconds);
            }
            break;
        case 1:
            state_ = 2;
            evaluator_.EvaluateInOut(0.0F, 1.0F, kCloserSeconds);
            break;
        case 2:
            state_ = 3;
            evaluator_.EvaluateInOut(0.0F, 0.0F, kPauseSeconds);
            break;
        case 3:
            state_ = 4;
            // Runs from 1 down to 0, so the same blend that led to the target now leads the view
            // back. The player's position is not blended back.
            evaluator_.EvaluateInOut(1.0F, 0.0F, kTurnBackSeconds);
            break;
        default:
            EndSequence();
            break;
    }
}

// The field of view joins up from stage to stage: state 0 narrows it from 60 to 30, state 2 from
// 30 to 15, and state 4 starts at 60 - 45 = 15 and widens it to 60 again.
void FirstCutsceneTask::Apply(float value) {
    if (player_ == nullptr) {
        return;
    }
    switch (state_) {
        case 0:
            SetCameraRotation(value);
            SetPlayerPosition(value);
            player_->SetFOV(kBaseFov - 30.0F * value);
            break;
        case 2:
            player_->SetFOV(30.0F - 15.0F * value);
            break;
        case 4:
            SetCameraRotation(value);
            player_->SetFOV(kBaseFov - 45.0F * value);
            if (Postprocessing* post = Postprocessing::GetInstance()) {
                // The noise grows as the value falls: none at 1, the full amount at 0 when the
                // view is back.
                post->SetStaticNoiseAmount(kFullStaticNoise - kFullStaticNoise * value);
            }
            break;
        default:
            break;
    }
}

void FirstCutsceneTask::SetCameraRotation(float factor) {
    if (cameraRoot_ != nullptr) {
        // A quaternion and its negative are the same rotation, so the target is negated when the
        // dot product is below zero, which makes the blend take the shorter way round. A linear
        // blend shortens the quaternion, hence the normalizing.
        cameraRoot_->SetWorldRotation(glm::normalize(
            glm::lerp(baseRotation_,
                      glm::dot(baseRotation_, targetRotation_) < 0.0F ? -targetRotation_ : targetRotation_,
                      std::clamp(factor, 0.0F, 1.0F))));
    }
}

void FirstCutsceneTask::SetPlayerPosition(float factor) {
    if (player_ != nullptr) {
        player_->SetPosition(basePosition_ +
                             (targetPosition_ - basePosition_) * std::clamp(factor, 0.0F, 1.0F));
    }
}

void FirstCutsceneTask::EndSequence() {
    Game* game = Game::GetInstance();
    if (game != nullptr) {
        game->RemoveTickable(*this);
    }
    playing_ = false;
    Player* player = player_;
    // Completing unsubscribes this task, which must not take the rest of the ending away.
    ending_ = true;
    SetCompleted();
    ending_ = false;
    if (player != nullptr) {
        TakeOutOfPlay(*player, false);
        player->ApplyPlayFieldOfView();
    }
    Monster* monster = game == nullptr ? nullptr : game->GetMonster();
    // The monster takes the place of the animated figure: the figure is hidden and the monster
    // gets its transform. If the node has no children this is skipped and the monster starts from
    // where it already is.
    if (tvManAppearnce && tvManAppearnce->GetNode().GetChildCount() > 0) {
        // Its tracks would bring the figure back while they still run.
        tvManAppearnce->Stop();
        engine::Node& figure = tvManAppearnce->GetNode().GetChild(0);
        figure.SetActive(false);
        if (monster != nullptr) {
            monster->SetTransform(figure);
        }
    }
    if (monster != nullptr) {
        monster->Enable();
        if (player != nullptr) {
            monster->BeginChase(*player, kEndlessChase);
        }
    }
}

// Changes nothing unless a scene is playing, so Unsubscribe can call it before a scene has started
// too.
void FirstCutsceneTask::StopSequence() {
    if (!playing_) {
        return;
    }
    playing_ = false;
    evaluator_.Stop();
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
    player_ = nullptr;
    cameraRoot_ = nullptr;
}

}  // namespace game

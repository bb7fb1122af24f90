/*
 * Plays the catch of the player as a timed sequence on one evaluator. DoScream puts the player's
 * screens, input and HUD away, notes the camera's pose, starts the glide and joins the game's
 * tickables. Tick then moves the state on: the glide's end starts a chain of flicker links, the
 * last link marks the flicker finished, and Tick answers that with the noise fade. The stages
 * share the evaluator, so its callback and state_ have to change together. The fade's end calls
 * GameOver and leaves the tickables.
 */
#include "game/monster/Scream.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/player/Hands.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "game/rendering/FlashLimiter.h"
#include "game/rendering/Postprocessing.h"
#include "game/ui/GameUI.h"
#include "game/ui/Tablet.h"
#include "game/ui/UI.h"
#include "game/world/ContentParts.h"

namespace game {
namespace {

constexpr int kLinear = -1;
constexpr int kEaseIn = 0;

// Crouched is how the player is caught: moving crouched, or crouched and keeping still (the controller
// reports a still player as idle, but the eye is as low as when creeping).
bool IsPlayerCrouched(const Player& player) {
    if (player.GetState() == Player::PlayerState::Crouch) {
        return true;
    }
    const PlayerController* controller = player.GetController();
    return controller != nullptr && controller->IsCrouching();
}

}  // namespace

Scream::Scream() = default;

Scream::~Scream() = default;

void Scream::DescribeFields(engine::FieldVisitor& fields) {
    fields("standScream", standScream);
    fields("crouchScream", crouchScream);
    fields("emotion", emotion);
    fields("emotionPool", emotionPool);
}

void Scream::ListRenderResources(List& list) const {
    for (std::size_t i = 0; i < emotionPool.size(); ++i) {
        list.Add(engine::RenderResourceKind::Texture, "emotionPool/" + std::to_string(i), emotionPool[i]);
    }
}

void Scream::OnCreate() {
    RequirePart(*this, static_cast<bool>(standScream), "Scream", "standScream");
    RequirePart(*this, static_cast<bool>(crouchScream), "Scream", "crouchScream");
    RequirePart(*this, static_cast<bool>(emotion), "Scream", "emotion");
    RequirePart(*this, !emotionPool.empty(), "Scream", "emotionPool");
}

void Scream::OnStart() {
    RegisterInstance();
    pictures_.clear();
    engine::Renderer* renderer = engine::FindRenderer(*this);
    // A null is stored too, so that pictures_ keeps the indices of emotionPool, which
    // ShowNewPicture draws from.
    for (const std::string& name : emotionPool) {
        pictures_.push_back(renderer != nullptr
                                ? renderer->GetResources().GetTexture(name, {engine::DescribeUser(*this), ""})
                                : nullptr);
    }
}

void Scream::OnDeactivate() {
    LeaveTicks();
}

void Scream::DoScream(engine::Animator& animator, Player& player) {
    state_ = kGlide;
    ShowNewPicture();
    JoinTicks();
    Game* game = Game::GetInstance();
    if (game != nullptr) {
        game->SetState(Game::kCaught);
    }
    GetWorld().GetTrace().Emit("scream");
    player_ = &player;
    postprocessing_ = player.GetPostprocessing();

    player.UnlinkScreens();
    // Put away first: closing the PDA's screen gives the input and the HUD back, which the scream takes.
    if (Tablet* tablet = Tablet::GetInstance(); tablet != nullptr && tablet->IsShown()) {
        tablet->Hide();
    }
    if (PlayerInput* input = player.GetInput()) {
        input->Disable();
    }
    if (GameUI* hud = player.GetHud()) {
        hud->Hide();
    }
    if (Hands* hands = player.GetHands()) {
        hands->Hide();
    }
    player.Unsubscribe();
    // An open hint offer would cover the scream and then the revive offer, which lies under it.
    if (UI* ui = UI::GetInstance()) {
        ui->HideHint();
    }

    cameraRoot_ = player.GetCameraRoot();
    // The glide's fixed start; its other end is read anew in Glide on each tick.
    if (cameraRoot_ != nullptr) {
        baseCameraPosition_ = cameraRoot_->GetWorldPosition();
        baseCameraRotation_ = cameraRoot_->GetWorldRotation();
    }
    // A scream cut short by a new one must not run the old one's ends.
    evaluator_.Stop();
    evaluator_.EvaluateInOut(0.0F, 1.0F, kGlideTime);
    // Runs at the end of the glide, inside evaluator_.Update. Tick then finds state_ still at
    // kGlide and calls OnGlideEnd, which puts the first flicker link in this callback's place.
    evaluator_.OnComplete(
        [] {
            if (Sounds* sounds = Sounds::GetInstance()) {
                sounds->StopChaseTheme();
                sounds->PlayScream();
            }
        },
        true);
    player.Shake(kShakePower, kShakeTime);

    // Settled once, so that the body's trigger and ScreamPoint agree for the whole scream,
    // whatever the player's state becomes.
    isCrouched_ = IsPlayerCrouched(player);
    animator.SetTrigger(isCrouched_ ? "ScreamCrawl" : "Scream");
}

void Scream::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    // Cleared before Update, because a flicker link's callback sets it within that call.
    pictureShownThisTick_ = false;
    if (evaluator_.Update(deltaTime)) {
        if (!pictureShownThisTick_) {
            ShowNewPicture();
        }
        if (state_ == kGlide) {
            OnGlideEnd();
        } else if (state_ == kFlickerFinished) {
            // The last link's callback set kFlickerFinished during this same Update, so the fade
            // starts without losing a tick.
            state_ = kFade;
            evaluator_.Evaluate(0.0F, 1.0F, kFadeTime, kEaseIn);
            evaluator_.OnComplete([this] { OnFadeEnd(); }, true);
        }
    }
    // Read after the state changes above. The flicker links run from 0 to 0 and the fade from 0 to
    // 1, so one call below holds the noise at nothing and then raises it.
    const float value = evaluator_.GetValue();
    if (state_ != kGlide) {
        if (postprocessing_ != nullptr) {
            postprocessing_->SetStaticNoiseAmount(value);
        }
        return;
    }
    Glide(value);
}

void Scream::Glide(float value) {
    if (postprocessing_ != nullptr) {
        // Falls to nothing as the view arrives: at value 0.25 it is 0.1 - 0.1 * 0.25 = 0.075.
        postprocessing_->SetStaticNoiseAmount(kGlideNoise - kGlideNoise * value);
    }
    const engine::Node& point = ScreamPoint();
    baseScreenCameraPosition_ = point.GetWorldPosition();
    baseScreenCameraRotation_ = point.GetWorldRotation();
    // The blend runs from the fixed start to wherever the point is now, so at 1 the view is on the
    // point even if the point has moved since the glide began.
    const float v = std::clamp(value, 0.0F, 1.0F);
    combinedPosition_ = baseCameraPosition_ + (baseScreenCameraPosition_ - baseCameraPosition_) * v;
    combinedRotation_ = glm::slerp(baseCameraRotation_, baseScreenCameraRotation_, v);
    if (cameraRoot_ != nullptr) {
        cameraRoot_->SetWorldPose(combinedPosition_, combinedRotation_);
    }
}

void Scream::OnGlideEnd() {
    // Tick passes Glide over once state_ has changed, so the final pose is set here.
    const engine::Node& point = ScreamPoint();
    if (cameraRoot_ != nullptr) {
        cameraRoot_->SetWorldPose(point.GetWorldPosition(), point.GetWorldRotation());
    }
    state_ = kFlicker;
    StartFlickerLink(1);
}

// One link is a run of kFlickerStep whose end changes the picture and starts the next link. Links
// 1 to 7 take 7 * 0.2 = 1.4 s, which after the 0.4 s glide puts their end at 1.8 s.
void Scream::StartFlickerLink(int link) {
    evaluator_.Evaluate(0.0F, 0.0F, kFlickerStep, kLinear);
    evaluator_.OnComplete(
        [this, link] {
            ShowNewPicture();
            pictureShownThisTick_ = true;
            if (link < kFlickerLinks) {
                StartFlickerLink(link + 1);
            } else {
                state_ = kFlickerFinished;
            }
        },
        true);
}

void Scream::OnFadeEnd() {
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->StopScream();
    }
    evaluator_.Stop();
    if (Game* game = Game::GetInstance(); game != nullptr && player_ != nullptr) {
        game->GameOver(*player_);
    }
    LeaveTicks();
}

const engine::Node& Scream::ScreamPoint() const {
    return isCrouched_ ? *crouchScream : *standScream;
}

void Scream::ShowNewPicture() {
    const int count = static_cast<int>(emotionPool.size());
    // Held back by the flash limit, the face keeps its picture until the next change.
    if (count == 0 || (pictureIndex_ >= 0 && !FlashLimiter::MayFlash())) {
        return;
    }
    int next = 0;
    if (count > 1) {
        // One of the others: the flicker must be seen to flicker.
        next = GetWorld().GetRandom().Range(0, count - 1);
        // Shifts the draw past the picture showing: with 4 pictures and number 1 on the face,
        // Range gives 0 to 2, and 0, 1, 2 become 0, 2, 3.
        if (pictureIndex_ >= 0 && next >= pictureIndex_) {
            ++next;
        }
    }
    pictureIndex_ = next;
    ++pictureChanges_;
    // The index and the count have moved on even when the texture is null; the face then keeps its
    // old sprite.
    if (emotion && static_cast<std::size_t>(next) < pictures_.size() && pictures_[next]) {
        emotion->SetSprite(pictures_[next]);
    }
}

void Scream::JoinTicks() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
}

void Scream::LeaveTicks() {
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

}  // namespace game

/*
 * Flies the player's camera to a screen and back by blending two stored poses, with one evaluator
 * running from 0 to 1 on the way in and from 1 to 0 on the way out. Init and LinkScreen come
 * before In, which records the player and the starting pose; Tick then advances the flight, and
 * the completion callbacks move state_ on. Halt and Forget cut this cycle short, with or without
 * touching the player's input.
 */
#include "game/minigames/CameraTransition.h"

#include <algorithm>

#include "engine/core/Smoothing.h"
#include "engine/render/Outline.h"
#include "engine/scene/Node.h"
#include "game/minigames/MinigameBase.h"
#include "game/player/Hands.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/ui/GameUI.h"
#include "game/world/ScreenWithMinigame.h"

namespace game {

void CameraTransition::Init(MinigameBase& owner) {
    state_ = kIdle;
    minigame_ = &owner;
}

void CameraTransition::LinkScreen(ScreenWithMinigame& screen) {
    linkedScreen_ = &screen;
    if (const engine::Node* anchor = screen.GetCameraTransform()) {
        screenCameraPosition_ = anchor->GetWorldPosition();
        screenCameraRotation_ = anchor->GetWorldRotation();
    }
    screenOutline_ = screen.GetOutline();
}

void CameraTransition::In(Player& player) {
    // A second start during a flight would record a half-way pose as the one to return to.
    if (state_ != kIdle) {
        return;
    }
    if (GameUI* hud = player.GetHud()) {
        hud->Hide();
    }
    if (Hands* hands = player.GetHands()) {
        hands->Hide();
    }
    player_ = &player;
    player.LinkMinigame(minigame_);
    state_ = kMovingIn;
    cameraRoot_ = player.GetCameraRoot();
    if (cameraRoot_ != nullptr) {
        // The flight in starts from this pose and the flight out ends at it, so it is read before
        // the camera moves.
        baseCameraPosition_ = cameraRoot_->GetWorldPosition();
        baseCameraRotation_ = cameraRoot_->GetWorldRotation();
    }
    evaluator_.EvaluateInOut(0.0F, 1.0F, kMoveTime);
    evaluator_.OnComplete([this] { OnInEnd(); }, true);
}

void CameraTransition::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    evaluator_.Update(deltaTime);
    // The completion may have started the way back; the pose follows whichever flight runs now.
    EvaluateCamera(evaluator_.GetValue());
}

void CameraTransition::OnInEnd() {
    if (linkedScreen_ != nullptr) {
        linkedScreen_->OnFocus();
    }
    state_ = kAtScreen;
    Bind();
    if (minigame_ != nullptr && !minigame_->IsTitleShowing()) {
        minigame_->OnResume();
    }
}

void CameraTransition::Exit() {
    if (minigame_ != nullptr) {
        minigame_->OnExit();
    }
    Out();
}

void CameraTransition::Out() {
    if (evaluator_.IsEvaluate() || player_ == nullptr) {
        return;
    }
    if (GameUI* hud = player_->GetHud()) {
        hud->Show();
    }
    if (Hands* hands = player_->GetHands()) {
        hands->Show();
    }
    Unbind();
    state_ = kMovingOut;
    // Runs the same blend backwards, so EvaluateCamera needs no direction: 1 is the screen's pose,
    // 0 the player's.
    evaluator_.EvaluateInOut(1.0F, 0.0F, kMoveTime);
    evaluator_.OnComplete([this] { OnOutEnd(); }, true);
}

void CameraTransition::OnOutEnd() {
    state_ = kIdle;
    Player* player = player_;
    // Cleared before the calls below, so GetPlayer already returns nullptr while the minigame is
    // unlinked and disabled.
    player_ = nullptr;
    if (player != nullptr) {
        player->LinkMinigame(nullptr);
    }
    if (minigame_ != nullptr) {
        minigame_->Disable();
    }
}

void CameraTransition::Bind() {
    if (bound_ || player_ == nullptr) {
        return;
    }
    if (PlayerInput* input = player_->GetInput()) {
        input->OnEscapeClick.Add(this, &CameraTransition::Exit);
        // Set only once the handler is added, so without an input a later Bind can try again.
        bound_ = true;
    }
}

void CameraTransition::Unbind() {
    if (!bound_ || player_ == nullptr) {
        bound_ = false;
        return;
    }
    if (PlayerInput* input = player_->GetInput()) {
        input->OnEscapeClick.Remove(this, &CameraTransition::Exit);
    }
    bound_ = false;
}

void CameraTransition::Halt() {
    evaluator_.Stop();
    state_ = kIdle;
    // Has to come before player_ is cleared, since Unbind reaches the input through it and would
    // otherwise leave the handler registered.
    Unbind();
    player_ = nullptr;
}

void CameraTransition::Forget() {
    evaluator_.Stop();
    state_ = kIdle;
    // Drops the flag alone: removing the handler would mean reaching into the player.
    bound_ = false;
    player_ = nullptr;
    cameraRoot_ = nullptr;
}

void CameraTransition::EvaluateCamera(float progress) {
    if (screenOutline_ != nullptr && screenOutline_->IsEnabled()) {
        // The outline thins as the view comes closer: a quarter of the way in it is 0.75 * 5 =
        // 3.75 wide, at the screen 0.
        screenOutline_->SetOutlineWidth((1.0F - progress) * kHighlightWidth);
    }
    const float t = std::clamp(progress, 0.0F, 1.0F);
    combinedPosition_ = baseCameraPosition_ + (screenCameraPosition_ - baseCameraPosition_) * t;
    combinedRotation_ = engine::Nlerp(baseCameraRotation_, screenCameraRotation_, t);
    if (cameraRoot_ != nullptr) {
        cameraRoot_->SetWorldPose(combinedPosition_, combinedRotation_);
    }
}

}  // namespace game

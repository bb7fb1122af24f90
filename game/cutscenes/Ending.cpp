/*
 * Plays the closing slideshow as a chain of timed fades on a single evaluator. Switching the panel
 * on picks the picture set and joins the game's ticking; each tick then advances the evaluator and
 * writes its value to an opacity. The completion callbacks drive the sequence, each one starting
 * the next fade or hold. The state decides whether the value goes to the whole panel or to the
 * picture alone, so it has to change together with the fade it belongs to.
 */
#include "game/cutscenes/Ending.h"

#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/ui/MainMenuCamera.h"
#include "game/ui/UI.h"
#include "game/world/ContentParts.h"

namespace game {

namespace {

constexpr int kGoodEnding = 1;
constexpr int kBadEnding = 0;

}  // namespace

void Ending::DescribeFields(engine::FieldVisitor& fields) {
    fields("canvasGroup", canvasGroup);
    fields("frame", frame);
    fields("badEnding", badEnding);
    fields("goodEnding", goodEnding);
    fields("frames", frames);
}

void Ending::OnCreate() {
    RequirePart(*this, static_cast<bool>(canvasGroup), "Ending", "canvasGroup");
    RequirePart(*this, static_cast<bool>(frame), "Ending", "frame");
    RequirePart(*this, !badEnding.empty(), "Ending", "badEnding");
    RequirePart(*this, !goodEnding.empty(), "Ending", "goodEnding");
    // The later methods use both pointers without null checks, so a missing part has to be caught
    // here.
    frameImage_ = frame->GetComponent<engine::UiImage>();
    frameCanvas_ = frame->GetComponent<engine::CanvasGroup>();
    RequirePart(*this, frameImage_ != nullptr, "Ending", "frame's UiImage");
    RequirePart(*this, frameCanvas_ != nullptr, "Ending", "frame's CanvasGroup");
}

void Ending::OnActivate() {
    Begin();
}

void Ending::OnDeactivate() {
    // Switched off from outside (the program closing a run): nothing may tick a hidden panel.
    if (IsTicking()) {
        evaluator_.Stop();
        if (Game* game = Game::GetInstance()) {
            game->RemoveTickable(*this);
        }
    }
}

void Ending::Begin() {
    Game* game = Game::GetInstance();
    if (game == nullptr) {
        return;
    }
    const int type = game->GetEndingType();
    if (type == kGoodEnding) {
        frames = goodEnding;
    } else if (type == kBadEnding) {
        frames = badEnding;
    }
    // An ending type that is neither good nor bad leaves the frames as they are. If they are empty
    // the bad set steps in, which OnCreate requires to have a picture, so ShowSlide(0) has one to
    // show.
    if (frames.empty()) {
        frames = badEnding;
    }
    game->AddTickable(*this);
    state_ = kPanelFadingIn;
    currentSprite_ = 0;
    // The first picture comes in with the panel, so its own group stands at full. A run switched
    // off in the middle of a slide's fade would otherwise leave it dimmed.
    frameCanvas_->SetAlpha(1.0F);
    ShowSlide(0);
    SetOpacity(0.0F);
    evaluator_.EvaluateInOut(0.0F, 1.0F, kFadeSeconds)
        .OnComplete(
            [] {
                Game* current = Game::GetInstance();
                if (current == nullptr) {
                    return;
                }
                if (Data* data = Data::GetInstance(); data != nullptr && data->GetTasks() != nullptr) {
                    data->GetTasks()->Unsubscribe();
                }
                if (engine::Node* player = current->GetPlayerSceneObject()) {
                    player->SetActive(false);
                }
            },
            true);
}

void Ending::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    if (evaluator_.Update(deltaTime) && state_ == kPanelFadingIn) {
        // Set outright because from the next line on SetOpacity writes to the picture's group and
        // no longer reaches the panel.
        canvasGroup->SetAlpha(1.0F);
        state_ = kSlidesRunning;
        if (Game* game = Game::GetInstance(); game != nullptr && game->GetMainMenuCamera() != nullptr) {
            game->GetMainMenuCamera()->Enable();
        }
        // A fade from 1 to 1 changes nothing on screen and serves as the timer for the hold.
        evaluator_.EvaluateInOut(1.0F, 1.0F, kHoldSeconds).OnComplete([this] { ShowNextFrame(); }, true);
    }
    SetOpacity(evaluator_.GetValue());
}

void Ending::ShowNextFrame() {
    ++currentSprite_;
    // With three pictures the index goes to 1 and 2 after the first two holds, and to 3 after the
    // last one, which closes the panel. A set of one closes after its first hold.
    if (currentSprite_ >= frames.size()) {
        FadeOutPanel();
        return;
    }
    evaluator_.EvaluateInOut(1.0F, 0.0F, kFadeSeconds)
        .OnComplete(
            [this] {
                // The picture is swapped while its opacity is at 0, so neither the change nor the
                // new tilt is seen.
                ShowSlide(currentSprite_);
                evaluator_.EvaluateInOut(0.0F, 1.0F, kFadeSeconds)
                    .OnComplete(
                        [this] {
                            evaluator_.EvaluateInOut(1.0F, 1.0F, kHoldSeconds)
                                .OnComplete([this] { ShowNextFrame(); }, true);
                        },
                        true);
            },
            true);
}

void Ending::FadeOutPanel() {
    // The state goes first so that this fade acts on the panel. The menu is put up before the fade
    // starts, so that it is there to be uncovered.
    state_ = kPanelFadingOut;
    if (Game* game = Game::GetInstance()) {
        game->SetState(Game::kMainMenu);
    }
    if (UI* ui = UI::GetInstance()) {
        ui->ShowMenu();
    }
    evaluator_.EvaluateInOut(1.0F, 0.0F, kFadeSeconds).OnComplete([this] { Finish(); }, true);
}

void Ending::Finish() {
    if (Game* game = Game::GetInstance()) {
        // Ticking ends before the node is switched off, which leaves the clean-up in OnDeactivate
        // to runs cut short.
        game->RemoveTickable(*this);
    }
    GetNode().SetActive(false);
}

void Ending::ShowSlide(std::size_t index) {
    frameImage_->SetSprite(frames[index]);
    frameImage_->SetTilt(GetWorld().GetRandom().Range(-kMaxTiltDegrees, kMaxTiltDegrees));
}

void Ending::SetOpacity(float alpha) {
    if (state_ == kSlidesRunning) {
        frameCanvas_->SetAlpha(alpha);
    } else {
        canvasGroup->SetAlpha(alpha);
    }
}

}  // namespace game

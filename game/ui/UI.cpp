#include "game/ui/UI.h"

#include "engine/platform/AppServices.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/ui/Subtitles.h"

namespace game {

void UI::DescribeFields(engine::FieldVisitor& fields) {
    fields("mainMenu", mainMenu);
    fields("transitionCanvas", transitionCanvas);
    fields("ending", ending);
    fields("subtitles", subtitles);
    fields("revive", revive);
    fields("settings", settings);
    fields("pause", pause);
    fields("credits", credits);
    fields("hint", hint);
    fields("transitionShowTime", transitionShowTime);
}

void UI::OnCreate() {
    RegisterInstance();
    transitionState_ = kFadingOut;
    transitionEvaluator_.Evaluate(1.0F, 0.0F, transitionShowTime, 1);
}

void UI::SetPanel(const engine::NodeRef& panel, bool shown) {
    if (panel) {
        panel->SetActive(shown);
    }
}

void UI::SetTransitionShown(bool shown) { SetPanel(transitionCanvas, shown); }

bool UI::IsTransitionShown() const { return transitionCanvas && transitionCanvas->IsActiveSelf(); }

void UI::ShowSocial(const std::string& url) { GetWorld().GetApp().OpenUrl(url); }

void UI::BeginTimeLater(const std::string& text, float showTime, float middleTime, std::function<void()> middleCall) {
    transitionMiddleCall_ = std::move(middleCall);
    transitionShowTime = showTime;
    transitionMiddleTime_ = middleTime;
    SetTransitionShown(true);
    transitionAlpha_ = 0.0F;
    transitionText_ = text;
    transitionState_ = kFadingIn;
    ++transitionSerial_;
    // A revive darkening cut short must not show its panel at the end of this transition.
    transitionEvaluator_.OnComplete(nullptr, false);
    transitionEvaluator_.Evaluate(0.0F, 1.0F, showTime, 0);
}

void UI::ShowRevive() {
    SetTransitionShown(true);
    transitionAlpha_ = 0.0F;
    transitionText_.clear();
    transitionState_ = kDarkeningForRevive;
    ++transitionSerial_;
    transitionEvaluator_.Evaluate(0.0F, 1.0F, 0.8F, 0);
    transitionEvaluator_.OnComplete(
        [this] {
            SetPanel(revive, true);
            SetTransitionShown(false);
            transitionEvaluator_.Stop();
        },
        true);
}

void UI::OnHideRevive(bool acceptRevive) {
    Game* game = Game::GetInstance();
    if (game == nullptr) {
        return;
    }
    if (acceptRevive) {
        Game::GetAds().ShowRewarded([game] { game->OnRevive(); });
        return;
    }
    BeginTimeLater("", 0.8F, 0.0F, [this, game] {
        SetPanel(revive, false);
        ShowMenu();
        game->ToMainMenu(false);
    });
}

void UI::Tick(float deltaTime) {
    if (subtitles) {
        subtitles->Tick(deltaTime);
    }
    if (!transitionEvaluator_.IsEvaluate()) {
        return;
    }
    if (!transitionEvaluator_.Update(deltaTime)) {
        transitionAlpha_ = transitionEvaluator_.GetValue();
        return;
    }
    switch (transitionState_) {
        case kFadingIn:
            transitionAlpha_ = 1.0F;
            if (transitionMiddleCall_) {
                // Moved out first: the call may start a new transition with a new middle call, and
                // then that one goes on instead of this one.
                const int serial = transitionSerial_;
                std::function<void()> call = std::move(transitionMiddleCall_);
                transitionMiddleCall_ = nullptr;
                call();
                if (serial != transitionSerial_) {
                    return;
                }
            }
            if (transitionMiddleTime_ > 0.0F) {
                transitionState_ = kHolding;
                transitionEvaluator_.Evaluate(1.0F, 1.0F, transitionMiddleTime_, 0);
            } else {
                transitionState_ = kFadingOut;
                transitionEvaluator_.Evaluate(1.0F, 0.0F, transitionShowTime, 1);
            }
            break;
        case kHolding:
            transitionState_ = kFadingOut;
            transitionEvaluator_.Evaluate(1.0F, 0.0F, transitionShowTime, 1);
            break;
        case kFadingOut:
            SetTransitionShown(false);
            break;
        default:
            break;
    }
    transitionAlpha_ = transitionEvaluator_.GetValue();
}

}  // namespace game

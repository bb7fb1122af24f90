/*
 * Switches the menu and game panels, binds buttons to handlers by control name, and runs the
 * transition canvas as a small state machine. BeginTimeLater and ShowRevive set the state and
 * start the evaluator; Tick then moves a timed transition through fade in, middle call, optional
 * hold and fade out. Each of those two starts also raises transitionSerial_, which lets Tick
 * notice that a middle call has begun another transition.
 */
#include "game/ui/UI.h"

#include <utility>
#include <vector>

#include "engine/platform/AppServices.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/ui/SoundCaptions.h"
#include "game/ui/Subtitles.h"

namespace game {
namespace {

constexpr float kPausedTimeScale = 0.0F;
constexpr float kRunningTimeScale = 1.0F;

}  // namespace

void UI::DescribeFields(engine::FieldVisitor& fields) {
    fields("mainMenu", mainMenu);
    fields("transitionCanvas", transitionCanvas);
    fields("transitionGroup", transitionGroup);
    fields("transitionText", transitionText);
    fields("ending", ending);
    fields("subtitles", subtitles);
    fields("soundCaptions", soundCaptions);
    fields("revive", revive);
    fields("settings", settings);
    fields("options", options);
    fields("captionsOptions", captionsOptions);
    fields("display", display);
    fields("flashingOffer", flashingOffer);
    fields("pause", pause);
    fields("credits", credits);
    fields("hint", hint);
    fields("settingsUI", settingsUI);
    fields("transitionShowTime", transitionShowTime);
}

void UI::OnCreate() {
    RegisterInstance();
    // The interface begins covered: the state is already the last one, so the first run just fades
    // from 1 to 0 and Tick then hides the canvas.
    transitionState_ = kFadingOut;
    transitionEvaluator_.Evaluate(1.0F, 0.0F, transitionShowTime, 1);
    SetTransitionAlpha(1.0F);
}

void UI::OnStart() {
    WireButtons();
    const engine::RuntimePlatform platform = GetWorld().GetApp().Platform();
    if (platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IOS) {
        if (engine::Button* exit = FindButton("menu.exit")) {
            // On phones the exit button is hidden, though WireButtons has already bound it.
            exit->GetNode().SetActive(false);
        }
    }
    // A menu that is active from the start still needs ShowMenu, which decides whether
    // "menu.continue" can be pressed.
    if (mainMenu && mainMenu->IsActiveSelf()) {
        ShowMenu();
    }
}

// The first button with that control name wins, so a second one of the same name is never bound by
// WireButtons. The tree is searched anew on each call.
engine::Button* UI::FindButton(const std::string& name) const {
    std::vector<engine::Button*> buttons;
    GetNode().GetComponentsInChildren<engine::Button>(buttons, true);
    for (engine::Button* button : buttons) {
        if (button->control == name) {
            return button;
        }
    }
    return nullptr;
}

void UI::WireButtons() {
    // Looked up at each press rather than while wiring, so the game need not exist yet when the
    // buttons are bound.
    auto game = [] { return Game::GetInstance(); };
    const std::vector<std::pair<std::string, std::function<void()>>> wiring{
        {"menu.new",
         [game] {
             if (Game* g = game())
                 g->BeginGame(false);
         }},
        {"menu.continue",
         [game] {
             if (Game* g = game())
                 g->BeginGame(true);
         }},
        {"menu.settings", [this] { ShowSettings(); }},
        {"menu.credits", [this] { ShowCredits(); }},
        {"menu.exit", [this] { GetWorld().GetApp().RequestQuit(); }},
        {"settings.options", [this] { ShowOptions(); }},
        {"settings.back", [this] { HideSettings(); }},
        {"options.back", [this] { HideOptions(); }},
        {"options.captions", [this] { ShowCaptionsOptions(); }},
        {"captions.back", [this] { HideCaptionsOptions(); }},
        {"options.display", [this] { ShowDisplay(); }},
        {"display.back", [this] { HideDisplay(); }},
        {"pause.resume", [this] { HidePause(); }},
        {"pause.settings", [this] { ShowSettings(); }},
        {"pause.options", [this] { ShowOptions(); }},
        {"pause.menu",
         [game] {
             if (Game* g = game())
                 g->ToMainMenu(true);
         }},
        {"credits.back", [this] { HideCredits(); }},
        {"hint.accept",
         [game] {
             if (Game* g = game())
                 g->OnAdsForHintAsked();
         }},
        {"hint.close", [this] { HideHint(); }},
        {"revive.accept", [this] { OnHideRevive(true); }},
        {"revive.decline", [this] { OnHideRevive(false); }},
    };
    for (const auto& [name, call] : wiring) {
        // A control the tree lacks is passed over, and the rest are still bound.
        if (engine::Button* button = FindButton(name)) {
            button->onClick.AddWithId(engine::CallbackId::Key(this), call);
        }
    }
}

void UI::OnFocusChange(bool focused) {
    const Game* game = Game::GetInstance();
    // Losing focus pauses only a game in play that is not paused yet. Getting focus back does
    // nothing here, so the pause stays until it is closed.
    if (!focused && !paused_ && game != nullptr && game->GetState() == Game::kPlaying) {
        ShowPause();
    }
}

void UI::SetPanel(const engine::NodeRef& panel, bool shown) {
    if (panel) {
        panel->SetActive(shown);
    }
}

void UI::ShowMenu() {
    SetPanel(mainMenu, true);
    if (engine::Button* resume = FindButton("menu.continue")) {
        const Data* data = Data::GetInstance();
        // Without Data, or with an empty save, there is nothing to continue and the button is
        // disabled.
        resume->interactable = data != nullptr && !data->GetSave().empty();
    }
}

void UI::OfferReduceFlashing() {
    const Data* data = Data::GetInstance();
    // Nothing is offered when Data is missing or says the question was already asked.
    if (data != nullptr && !data->IsFlashingAsked()) {
        SetPanel(flashingOffer, true);
    }
}

void UI::ShowPause() {
    SetPanel(pause, true);
    paused_ = true;
    GetWorld().SetTimeScale(kPausedTimeScale);
}

void UI::HidePause() {
    SetPanel(pause, false);
    // Only a pause that is really on restores the time scale; hiding the panel at other times
    // leaves the scale as it is.
    if (paused_) {
        paused_ = false;
        GetWorld().SetTimeScale(kRunningTimeScale);
    }
}

void UI::SetTransitionShown(bool shown) {
    SetPanel(transitionCanvas, shown);
}

void UI::SetTransitionAlpha(float alpha) {
    transitionAlpha_ = alpha;
    if (transitionGroup) {
        transitionGroup->SetAlpha(alpha);
    }
}

bool UI::IsTransitionShown() const {
    // The node's active flag is the only record of this, so without a canvas the answer is false.
    return transitionCanvas && transitionCanvas->IsActiveSelf();
}

void UI::ShowSocial(const std::string& url) {
    GetWorld().GetApp().OpenUrl(url);
}

void UI::BeginTimeLater(const std::string& text, float showTime, float middleTime,
                        std::function<void()> middleCall) {
    transitionMiddleCall_ = std::move(middleCall);
    // Kept in the field because Tick needs it later for the fade out; this overwrites the value
    // set through DescribeFields.
    transitionShowTime = showTime;
    transitionMiddleTime_ = middleTime;
    SetTransitionShown(true);
    SetTransitionAlpha(0.0F);
    transitionText_ = text;
    if (transitionText) {
        transitionText->SetText(text);
    }
    transitionState_ = kFadingIn;
    ++transitionSerial_;
    // A revive darkening cut short must not show its panel at the end of this transition.
    transitionEvaluator_.OnComplete(nullptr, false);
    transitionEvaluator_.Evaluate(0.0F, 1.0F, showTime, 0);
}

void UI::ShowRevive() {
    SetTransitionShown(true);
    SetTransitionAlpha(0.0F);
    transitionText_.clear();
    if (transitionText) {
        transitionText->SetText("");
    }
    // Tick's switch has no case for this state; the completion callback below shows the panel and
    // removes the canvas instead.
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
        // Accepting changes no panel here: the game's OnRevive is handed over as the callback of
        // the rewarded ad.
        Game::GetAds().ShowRewarded([game] { game->OnRevive(); });
        return;
    }
    // The panel is swapped for the menu in the middle call, when the canvas is at full alpha, so
    // the change is covered. A middle time of 0 skips the hold, making 0.8 + 0.8 = 1.6 s in all.
    BeginTimeLater("", 0.8F, 0.0F, [this, game] {
        SetPanel(revive, false);
        ShowMenu();
        game->ToMainMenu(false);
    });
}

void UI::Tick(float deltaTime) {
    // Both caption lines are ticked before the early returns below, so they advance whether or not
    // a transition is running.
    if (subtitles) {
        subtitles->Tick(deltaTime);
    }
    if (soundCaptions) {
        soundCaptions->Tick(deltaTime);
    }
    if (!transitionEvaluator_.IsEvaluate()) {
        return;
    }
    // While the current run is unfinished only the alpha follows it; the state changes just on the
    // tick that finishes it.
    if (!transitionEvaluator_.Update(deltaTime)) {
        SetTransitionAlpha(transitionEvaluator_.GetValue());
        return;
    }
    switch (transitionState_) {
        case kFadingIn:
            SetTransitionAlpha(1.0F);
            if (transitionMiddleCall_) {
                // Moved out first: the call may start a new transition with a new middle call, and
                // then that one goes on instead of this one.
                const int serial = transitionSerial_;
                std::function<void()> call = std::move(transitionMiddleCall_);
                // A moved-from std::function may still hold something, so it is emptied
                // explicitly. This must precede the call, or it would wipe a middle call set by a
                // new transition.
                transitionMiddleCall_ = nullptr;
                call();
                // A changed serial means the call began another transition, whose state, alpha and
                // evaluator must not be overwritten below.
                if (serial != transitionSerial_) {
                    return;
                }
            }
            // A middle time of zero or less goes straight to the fade out.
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
            // The canvas is deactivated, not just left transparent, so IsTransitionShown turns
            // false here.
            SetTransitionShown(false);
            break;
        default:
            break;
    }
    SetTransitionAlpha(transitionEvaluator_.GetValue());
}

}  // namespace game

#ifndef GAME_UI_UI_H
#define GAME_UI_UI_H

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/Singleton.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class Button;
class CanvasGroup;
class Text;
}  // namespace engine

namespace game {

class SettingsUI;
class SoundCaptions;
class Subtitles;

// The full-screen panels (main menu, settings, pause, credits, hint, revive, ending) and the black
// transition screen that covers every change of scene state: it fades to black, runs the middle call
// while black, optionally holds (with a caption), and fades back. It runs on real time: Game ticks it
// with the unscaled frame time, so panels and transitions work while the game is paused.
//
// The pause stops the game: ShowPause sets the world's game time scale to 0, so the tick list, the
// player, the monster, the physics steps and every evaluator driven by game time stand still;
// HidePause (the Resume button, and the way back to the menu) sets it back to 1. Losing the window's
// focus (or going to the background on a phone) during play opens the pause.
//
// The panels' buttons are wired by their names: "menu.new", "menu.continue" (disabled without a save),
// "menu.settings", "menu.credits", "menu.exit" (desktop only), "settings.options", "settings.back",
// "options.back", "options.captions", "captions.back", "options.display", "display.back", "pause.resume",
// "pause.settings", "pause.options", "pause.menu", "credits.back", "hint.accept", "hint.close",
// "revive.accept" and "revive.decline".
class UI final : public engine::Component, public Singleton<UI> {
public:
    // Transition phases.
    static constexpr int kFadingIn = 0;
    static constexpr int kHolding = 1;
    static constexpr int kFadingOut = 2;
    static constexpr int kDarkeningForRevive = 10;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Registers and fades the opening black screen away.
    void OnCreate() override;
    // Wires the panels' buttons and leaves Exit out on phones.
    void OnStart() override;
    void OnFocusChange(bool focused) override;

    // Shows the main menu, with Continue enabled only when there is a save.
    void ShowMenu();
    void HideMenu() { SetPanel(mainMenu, false); }
    void ShowSettings() { SetPanel(settings, true); }
    void HideSettings() { SetPanel(settings, false); }
    // The options lie over the panel they were opened from, which shows again when they close.
    void ShowOptions() { SetPanel(options, true); }
    void HideOptions() { SetPanel(options, false); }
    // The Captions page lies over the options in the same way.
    void ShowCaptionsOptions() { SetPanel(captionsOptions, true); }
    void HideCaptionsOptions() { SetPanel(captionsOptions, false); }
    // The Display page lies over the options the same way.
    void ShowDisplay() { SetPanel(display, true); }
    void HideDisplay() { SetPanel(display, false); }
    // Asks "Reduce flashing?" over the menu until the player has answered once (FlashingOffer). The
    // program asks only on a start a person plays (SessionConfig::firstStartOffers).
    void OfferReduceFlashing();
    // Shows the pause panel and stops game time.
    void ShowPause();
    // Hides the pause panel and lets game time run again.
    void HidePause();
    bool IsPaused() const { return paused_; }
    void ShowCredits() { SetPanel(credits, true); }
    void HideCredits() { SetPanel(credits, false); }
    void ShowHint() { SetPanel(hint, true); }
    void HideHint() { SetPanel(hint, false); }
    void ShowEnding() { SetPanel(ending, true); }
    void HideRevivePanel() { SetPanel(revive, false); }
    // Opens the address in the system's browser (http and https only).
    void ShowSocial(const std::string& url);

    // Covers the screen over `showTime`, runs `middleCall` at full black, holds black `middleTime`
    // (with `text` as caption; empty for none) and uncovers over `showTime`. Replaces any running
    // transition.
    void BeginTimeLater(const std::string& text, float showTime, float middleTime,
                        std::function<void()> middleCall);
    // Darkens the view over 0.8 s, then shows the revive panel in place of the transition screen.
    void ShowRevive();
    // The revive panel's buttons: accept asks for a rewarded advert that revives; decline goes back to
    // the main menu behind a transition.
    void OnHideRevive(bool acceptRevive);

    // First thing of every frame, whatever the state: subtitles, then the transition.
    void Tick(float deltaTime);

    int GetTransitionState() const { return transitionState_; }
    float GetTransitionAlpha() const { return transitionAlpha_; }
    const std::string& GetTransitionText() const { return transitionText_; }
    bool IsTransitionShown() const;

    engine::NodeRef mainMenu;
    engine::NodeRef transitionCanvas;
    engine::ComponentRef<engine::CanvasGroup> transitionGroup;
    engine::ComponentRef<engine::Text> transitionText;
    engine::NodeRef ending;
    engine::ComponentRef<Subtitles> subtitles;
    engine::ComponentRef<SoundCaptions> soundCaptions;  // the caption line for sounds, beside them
    engine::NodeRef revive;
    engine::NodeRef settings;
    engine::NodeRef options;
    engine::NodeRef captionsOptions;
    engine::NodeRef display;
    engine::NodeRef flashingOffer;
    engine::NodeRef pause;
    engine::NodeRef credits;
    engine::NodeRef hint;
    engine::ComponentRef<SettingsUI> settingsUI;
    float transitionShowTime = 0.8F;

private:
    static void SetPanel(const engine::NodeRef& panel, bool shown);
    void SetTransitionShown(bool shown);
    void SetTransitionAlpha(float alpha);
    void WireButtons();
    engine::Button* FindButton(const std::string& name) const;

    ValueEvaluator transitionEvaluator_;
    int transitionState_ = kFadingOut;
    float transitionMiddleTime_ = 0.0F;
    std::function<void()> transitionMiddleCall_;
    int transitionSerial_ = 0;  // counts transitions, so a middle call that starts one is noticed
    float transitionAlpha_ = 1.0F;
    std::string transitionText_;
    bool paused_ = false;
};

}  // namespace game

#endif

/*
 * Mirrors the house advert service on screen by polling it. OnStart finds the service and hooks up
 * the buttons; OnFrame then compares the service's state with shown_ and calls OnShown or OnHidden
 * on a change. The buttons only close the advert in the service, and the screen goes away when
 * OnFrame next sees that. World time is stopped in between.
 */
#include "game/ads/HouseAdvertScreen.h"

#include <cmath>
#include <vector>

#include "engine/platform/HouseAdvertService.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Language.h"
#include "game/ui/UI.h"

namespace game {

void HouseAdvertScreen::DescribeFields(engine::FieldVisitor& fields) {
    fields("screen", screen);
    fields("countdown", countdown);
    fields("closeButton", closeButton);
    fields("skipButton", skipButton);
    fields("countdownText", countdownText);
}

void HouseAdvertScreen::OnStart() {
    // Another advert service draws its own adverts; this screen serves the house one only.
    service_ = dynamic_cast<engine::HouseAdvertService*>(GetWorld().GetServices().adverts);
    std::vector<engine::Button*> buttons;
    GetNode().GetComponentsInChildren<engine::Button>(buttons, true);
    for (engine::Button* button : buttons) {
        if (button->control == "advert.close" || button->control == "advert.skip") {
            button->onClick.AddWithId(engine::CallbackId::Key(this), [this] { Close(); });
        }
    }
    if (screen) {
        screen->SetActive(false);
    }
}

void HouseAdvertScreen::Close() {
    if (service_ != nullptr) {
        service_->Close();
    }
}

void HouseAdvertScreen::OnFrame(float dt) {
    (void)dt;
    const bool showing = service_ != nullptr && service_->IsShowing();
    if (showing != shown_) {
        shown_ = showing;
        if (showing) {
            OnShown();
        } else {
            OnHidden();
        }
    }
    // Past this point service_ is not null, since showing is false without it.
    if (!showing) {
        return;
    }
    const bool watched = service_->IsWatched();
    if (closeButton && closeButton->IsActiveSelf() != watched) {
        closeButton->SetActive(watched);
    }
    if (skipButton && skipButton->IsActiveSelf() == watched) {
        skipButton->SetActive(!watched);
    }
    // Rounded up, so 4.2 seconds left reads 5, and 0 comes only once no time is left.
    const int seconds = static_cast<int>(std::ceil(service_->SecondsLeft()));
    if (seconds != shownSeconds_ && countdown) {
        shownSeconds_ = seconds;
        countdown->SetText(watched ? std::string()
                                   : Language::GetTranslation(countdownText, std::to_string(seconds)));
    }
}

void HouseAdvertScreen::OnShown() {
    // -1 is no second of a running countdown, so the first frame writes the text even if it equals
    // the last number shown.
    shownSeconds_ = -1;
    if (screen) {
        screen->SetActive(true);
    }
    // Read before the stop, so a scale other than 1 comes back: 0.5 before the advert is 0.5 after
    // it.
    timeScaleBefore_ = GetWorld().GetTimeScale();
    GetWorld().SetTimeScale(0.0F);
}

void HouseAdvertScreen::OnHidden() {
    if (screen) {
        screen->SetActive(false);
    }
    // A pause taken while the advert showed stays: its panel gives the time back.
    const UI* ui = UI::GetInstance();
    // A scene without a UI counts as not paused.
    if (ui == nullptr || !ui->IsPaused()) {
        GetWorld().SetTimeScale(timeScaleBefore_);
    }
}

}  // namespace game

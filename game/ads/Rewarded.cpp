/*
 * Shows a rewarded advert on request and runs the stored action when the service reports it
 * completed. A request with nothing loaded sets shouldShow and starts a load; OnAdLoaded then
 * calls Show with an empty action, which leaves the stored one in place. There is room for one
 * action, so a newer request's action replaces one still waiting.
 */
#include "game/ads/Rewarded.h"

#include "engine/core/RoutineHost.h"
#include "engine/core/Trace.h"
#include "engine/platform/AppServices.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"

namespace game {

// One Forget for each listener type, so neither load nor show answers reach a destroyed unit.
Ads::Rewarded::~Rewarded() {
    if (service_ != nullptr) {
        service_->Forget(static_cast<const engine::AdvertLoadListener&>(*this));
        service_->Forget(static_cast<const engine::AdvertShowListener&>(*this));
    }
}

void Ads::Rewarded::Init(Game& host) {
    hostObject = &host;
    const engine::Services& services = host.GetWorld().GetServices();
    service_ = services.adverts;
    const bool iPhone = services.app != nullptr && services.app->Platform() == engine::RuntimePlatform::IOS;
    adUnitID = iPhone ? IOS_UNIT_ID : ANDROID_UNIT_ID;
    Load();
}

void Ads::Rewarded::Load() {
    if (service_ != nullptr) {
        service_->Load(adUnitID, *this);
    }
}

void Ads::Rewarded::Show(const std::function<void()>& action) {
    if (action) {
        onComplete = action;
    }
    IsAdsNotShown();
    if (isLoaded) {
        // Used up before the call, so a new load reported from within Show keeps its mark.
        isLoaded = false;
        if (service_ != nullptr) {
            service_->Show(adUnitID, *this);
        }
        return;
    }
    // Before the service is up the unit has no name yet: its first load, once initialised, shows.
    shouldShow = true;
    // With service_ still null this does nothing, but shouldShow stays set until the load started
    // by Init is reported.
    Load();
}

void Ads::Rewarded::IsAdsNotShown() {
    if (hostObject == nullptr) {
        isShowing = false;
        return;
    }
    hostObject->GetRoutines().Start([this] { isShowing = false; }, kNotShownSeconds, nullptr);
}

void Ads::Rewarded::OnAdLoaded(const std::string& unit) {
    if (unit != adUnitID) {
        return;
    }
    isLoaded = true;
    if (shouldShow) {
        // isLoaded is already true here, so this Show goes straight to the service instead of
        // loading again.
        shouldShow = false;
        Show(nullptr);
    }
}

void Ads::Rewarded::OnAdLoadFailed(const std::string& unit, engine::AdvertError error,
                                   const std::string& message) {
    (void)unit;
    (void)error;
    (void)message;
}

void Ads::Rewarded::OnAdShowStart(const std::string& unit) {
    if (unit == adUnitID) {
        isShowing = true;
    }
}

void Ads::Rewarded::OnAdShowComplete(const std::string& unit, engine::AdvertCompletion completion) {
    if (unit != adUnitID) {
        return;
    }
    // Traced before the result is checked, so adverts that grant nothing are recorded as well.
    if (engine::Trace* trace = hostObject == nullptr ? nullptr : hostObject->GetWorld().GetServices().trace) {
        trace->Emit("advert", {{"unit", unit}, {"result", engine::AdvertCompletionName(completion)}});
    }
    // Any other result grants nothing. Show has already cleared isLoaded, so unless a load has
    // come in since, the next request loads its advert on demand.
    if (completion != engine::AdvertCompletion::Completed) {
        return;
    }
    // Kept after the call: a later request without an action grants the same again.
    if (onComplete) {
        // A copy runs: the action may ask for another advert and so replace the stored one.
        const std::function<void()> action = onComplete;
        action();
    }
    Load();
}

void Ads::Rewarded::OnAdShowFailure(const std::string& unit, engine::AdvertError error,
                                    const std::string& message) {
    (void)unit;
    (void)error;
    (void)message;
}

void Ads::Rewarded::OnAdShowClick(const std::string& unit) {
    (void)unit;
}

}  // namespace game

/*
 * Counts interstitial requests and, from the fifth on, shows an advert at once if one is loaded,
 * or else when the load it asks for arrives. The service answers through the listener methods, and
 * those that act on an answer first compare the unit's name. Show uses up isLoaded and OnAdLoaded
 * sets it again. The count restarts when an advert really starts, not when one is asked for.
 */
#include "game/ads/Interstitial.h"

#include "engine/core/RoutineHost.h"
#include "engine/core/Trace.h"
#include "engine/platform/AppServices.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"

namespace game {

// The service knows this object under two listener types; each cast picks the Forget for one of
// them.
Ads::Interstitial::~Interstitial() {
    if (service_ != nullptr) {
        service_->Forget(static_cast<const engine::AdvertLoadListener&>(*this));
        service_->Forget(static_cast<const engine::AdvertShowListener&>(*this));
    }
}

void Ads::Interstitial::Init(Game& host) {
    hostObject = &host;
    const engine::Services& services = host.GetWorld().GetServices();
    service_ = services.adverts;
    const bool iPhone = services.app != nullptr && services.app->Platform() == engine::RuntimePlatform::IOS;
    adUnitID = iPhone ? IOS_UNIT_ID : ANDROID_UNIT_ID;
    Load();
}

void Ads::Interstitial::Load() {
    if (service_ != nullptr) {
        service_->Load(adUnitID, *this);
    }
}

void Ads::Interstitial::Show() {
    showCounter += 1;
    // Requests 1 to 4 end here with the counter at 1 to 4; the fifth makes it 5 and goes on, as do
    // later ones until a reset.
    if (showCounter < kShowFromRequest) {
        return;
    }
    IsAdsNotShown();
    if (isLoaded) {
        // Cleared before the call, so an answer that arrives within Show and sets it again is not
        // overwritten.
        isLoaded = false;
        if (service_ != nullptr) {
            service_->Show(adUnitID, *this);
        }
        return;
    }
    shouldShow = true;
    Load();
}

void Ads::Interstitial::IsAdsNotShown() {
    if (hostObject == nullptr) {
        isShowing = false;
        return;
    }
    // What should follow an advert that never started is not settled: the routine only waits.
    hostObject->GetRoutines().Start([this] { isShowing = false; }, kNotShownSeconds, nullptr);
}

void Ads::Interstitial::OnAdLoaded(const std::string& unit) {
    if (unit != adUnitID) {
        return;
    }
    isLoaded = true;
    if (shouldShow) {
        // Cleared first, so one waiting request gives one Show. That call is counted too: a
        // request that waited at 5 comes back as 6 and still passes the limit.
        shouldShow = false;
        Show();
    }
}

void Ads::Interstitial::OnAdLoadFailed(const std::string& unit, engine::AdvertError error,
                                       const std::string& message) {
    (void)unit;
    (void)error;
    (void)message;
}

void Ads::Interstitial::OnAdShowStart(const std::string& unit) {
    if (unit != adUnitID) {
        return;
    }
    isShowing = true;
    showCounter = 0;
}

void Ads::Interstitial::OnAdShowComplete(const std::string& unit, engine::AdvertCompletion completion) {
    if (unit != adUnitID) {
        return;
    }
    if (engine::Trace* trace = hostObject == nullptr ? nullptr : hostObject->GetWorld().GetServices().trace) {
        trace->Emit("advert", {{"unit", unit}, {"result", engine::AdvertCompletionName(completion)}});
    }
    Load();
}

void Ads::Interstitial::OnAdShowFailure(const std::string& unit, engine::AdvertError error,
                                        const std::string& message) {
    (void)unit;
    (void)error;
    (void)message;
}

void Ads::Interstitial::OnAdShowClick(const std::string& unit) {
    (void)unit;
}

}  // namespace game

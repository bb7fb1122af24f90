/*
 * Picks the game ID for the platform, starts the advert service and hands show requests to the two
 * units. Init has to come first, as it fetches the services used by the rest; the units get their
 * own Init from OnInitializationComplete. Show requests made here are checked for reachability
 * before they reach a unit, so an offline one is neither counted nor remembered.
 */
#include "game/ads/Ads.h"

#include "engine/core/Log.h"
#include "engine/platform/AppServices.h"
#include "engine/scene/World.h"
#include "game/ads/Interstitial.h"
#include "game/ads/Rewarded.h"
#include "game/core/Game.h"

namespace game {

Ads::Ads() : interstitial(std::make_unique<Interstitial>()), rewarded(std::make_unique<Rewarded>()) {}

// Withdraws this object as initialisation listener, so no late answer reaches it; the units
// withdraw themselves when they are destroyed.
Ads::~Ads() {
    if (service_ != nullptr) {
        service_->Forget(static_cast<const engine::AdvertInitializationListener&>(*this));
    }
}

void Ads::Init(Game& host) {
    hostObject = &host;
    engine::Services& services = host.GetWorld().GetServices();
    app_ = services.app;
    service_ = services.adverts;
    const bool iPhone = app_ != nullptr && app_->Platform() == engine::RuntimePlatform::IOS;
    gameID = iPhone ? IOS_GAME_ID : ANDROID_GAME_ID;
    if (service_ != nullptr && !service_->IsInitialized() && service_->IsSupported()) {
        service_->Initialize(gameID, isTestMode, *this);
    }
}

void Ads::OnInitializationComplete() {
    if (hostObject == nullptr) {
        return;
    }
    interstitial->Init(*hostObject);
    rewarded->Init(*hostObject);
}

void Ads::OnInitializationFailed(engine::AdvertError error, const std::string& message) {
    (void)error;
    (void)message;
}

void Ads::ShowRewarded(const std::function<void()>& onComplete) {
    if (!IsHasInternetConnection()) {
        NS_LOG_INFO("adverts: no internet reachability; the rewarded advert is not shown");
        return;
    }
    rewarded->Show(onComplete);
}

void Ads::ShowInterstitial() {
    if (IsHasInternetConnection()) {
        interstitial->Show();
    }
}

void Ads::DropInterstitialCalls() {
    interstitial->DropCalls();
}

// Also false before Init or without an app service, so requests are then dropped as if offline.
bool Ads::IsHasInternetConnection() const {
    return app_ != nullptr && app_->IsInternetReachable();
}

}  // namespace game

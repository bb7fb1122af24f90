#include "game/ads/Ads.h"

#include "engine/core/Log.h"

namespace game {

void Ads::Init(Game& host) {
    host_ = &host;
}

void Ads::ShowRewarded(const std::function<void()>& onRewarded) {
    (void)onRewarded;
    NS_LOG_INFO("adverts: no rewarded advert available");
}

}  // namespace game

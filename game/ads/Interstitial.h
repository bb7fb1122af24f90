#ifndef GAME_ADS_INTERSTITIAL_H
#define GAME_ADS_INTERSTITIAL_H

#include <string>

#include "engine/platform/AdvertService.h"
#include "game/ads/Ads.h"

namespace game {

// The interstitial unit: the first four requests since the last reset show nothing, the fifth and
// later ones show an advert; the count starts again when one starts showing.
class Ads::Interstitial final : public engine::AdvertLoadListener, public engine::AdvertShowListener {
public:
    static inline const std::string ANDROID_UNIT_ID = "Interstitial_Android";
    static inline const std::string IOS_UNIT_ID = "Interstitial_iOS";
    static constexpr int kShowFromRequest = 5;
    static constexpr float kNotShownSeconds = 2.0F;

    Interstitial() = default;
    ~Interstitial();
    Interstitial(const Interstitial&) = delete;
    Interstitial& operator=(const Interstitial&) = delete;

    void Init(Game& host);
    void Load();
    void Show();
    void DropCalls() { showCounter = 0; }

    void OnAdLoaded(const std::string& unit) override;
    void OnAdLoadFailed(const std::string& unit, engine::AdvertError error,
                        const std::string& message) override;
    void OnAdShowStart(const std::string& unit) override;
    void OnAdShowComplete(const std::string& unit, engine::AdvertCompletion completion) override;
    void OnAdShowFailure(const std::string& unit, engine::AdvertError error,
                         const std::string& message) override;
    void OnAdShowClick(const std::string& unit) override;

    const std::string& GetUnitID() const { return adUnitID; }
    bool IsLoaded() const { return isLoaded; }
    bool IsShowing() const { return isShowing; }
    bool ShouldShow() const { return shouldShow; }
    int GetShowCounter() const { return showCounter; }

private:
    // Started by every show request on the host: clears isShowing, then waits.
    void IsAdsNotShown();

    std::string adUnitID;
    bool isLoaded = false;
    bool isShowing = false;
    bool shouldShow = false;
    int showCounter = 0;
    Game* hostObject = nullptr;
    engine::AdvertService* service_ = nullptr;
};

}  // namespace game

#endif

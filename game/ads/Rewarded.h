#ifndef GAME_ADS_REWARDED_H
#define GAME_ADS_REWARDED_H

#include <functional>
#include <string>

#include "engine/platform/AdvertService.h"
#include "game/ads/Ads.h"

namespace game {

// The rewarded unit: every request shows an advert (loading one first when none is ready), and the
// stored completion action runs only when the advert was watched to its end.
class Ads::Rewarded final : public engine::AdvertLoadListener, public engine::AdvertShowListener {
public:
    static inline const std::string ANDROID_UNIT_ID = "Rewarded_Android";
    static inline const std::string IOS_UNIT_ID = "Rewarded_iOS";
    static constexpr float kNotShownSeconds = 3.0F;

    Rewarded() = default;
    ~Rewarded();
    Rewarded(const Rewarded&) = delete;
    Rewarded& operator=(const Rewarded&) = delete;

    void Init(Game& host);
    void Load();
    // A given action replaces the stored one; an empty one keeps it.
    void Show(const std::function<void()>& action);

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

private:
    void IsAdsNotShown();

    std::string adUnitID;
    bool isLoaded = false;
    bool isShowing = false;
    bool shouldShow = false;
    std::function<void()> onComplete;
    Game* hostObject = nullptr;
    engine::AdvertService* service_ = nullptr;
};

}  // namespace game

#endif

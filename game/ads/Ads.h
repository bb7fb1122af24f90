#ifndef GAME_ADS_ADS_H
#define GAME_ADS_ADS_H

#include <functional>
#include <memory>
#include <string>

#include "engine/platform/AdvertService.h"

namespace engine {
class AppServices;
class RoutineHost;
}  // namespace engine

namespace game {

class Game;

// The advert wrapper over the device's advert service, for two units: a rewarded advert whose
// completion grants something (the revive, a hint) and an interstitial shown only from the fifth
// request on. It initialises the service once, keeps one advert of each unit loaded, loads on demand
// when none is ready, and runs a rewarded completion only when the service reports the advert watched
// to its end. Without internet reachability requests are dropped and nothing is granted.
class Ads final : public engine::AdvertInitializationListener {
public:
    class Interstitial;
    class Rewarded;

    static inline const std::string ANDROID_GAME_ID = "5270417";
    static inline const std::string IOS_GAME_ID = "5270416";

    Ads();
    ~Ads();
    Ads(const Ads&) = delete;
    Ads& operator=(const Ads&) = delete;

    // Once, when the game object is created: the host runs the units' timed routines.
    void Init(Game& host);
    void OnInitializationComplete() override;
    void OnInitializationFailed(engine::AdvertError error, const std::string& message) override;

    // `onComplete` runs only when the advert was watched to its end; offline nothing happens.
    void ShowRewarded(const std::function<void()>& onComplete);
    void ShowInterstitial();
    void DropInterstitialCalls();
    bool IsHasInternetConnection() const;

    Interstitial& GetInterstitial() { return *interstitial; }
    Rewarded& GetRewarded() { return *rewarded; }
    const std::string& GetGameID() const { return gameID; }

private:
    bool isTestMode = false;
    std::string gameID;
    Game* hostObject = nullptr;
    std::unique_ptr<Interstitial> interstitial;
    std::unique_ptr<Rewarded> rewarded;
    engine::AdvertService* service_ = nullptr;
    engine::AppServices* app_ = nullptr;
};

}  // namespace game

#endif

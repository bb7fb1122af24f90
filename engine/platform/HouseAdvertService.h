#ifndef ENGINE_PLATFORM_HOUSEADVERTSERVICE_H
#define ENGINE_PLATFORM_HOUSEADVERTSERVICE_H

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AdvertService.h"

namespace engine {

// Our own advert service: one full-screen advert for the game itself, shipped with it, so it loads at
// once and needs no network. A shown advert runs for `AdvertSeconds` of real time; the player may close
// it at any moment (Close), and it counts as watched only when closed after the countdown ran out.
// What the player sees of it is drawn by the game from IsShowing, SecondsLeft and IsWatched.
//
// Notifications are queued and handed out by Update, which the frame loop calls once a frame before
// the world's frame: on the game's thread, and never from inside the request.
class HouseAdvertService final : public AdvertService {
public:
    static constexpr float kDefaultAdvertSeconds = 5.0F;

    explicit HouseAdvertService(float advertSeconds = kDefaultAdvertSeconds);

    bool IsSupported() const override { return true; }
    bool IsInitialized() const override { return initialized_; }
    void Initialize(std::string_view gameId, bool testMode, AdvertInitializationListener& listener) override;
    void Load(std::string_view unit, AdvertLoadListener& listener) override;
    void Show(std::string_view unit, AdvertShowListener& listener) override;
    void Forget(const AdvertInitializationListener& listener) override;
    void Forget(const AdvertLoadListener& listener) override;
    void Forget(const AdvertShowListener& listener) override;

    // Runs the shown advert's countdown on real time, then delivers the queued notifications in order.
    void Update(float realDeltaTime);

    bool IsShowing() const { return showing_; }
    const std::string& ShowingUnit() const { return showingUnit_; }
    float AdvertSeconds() const { return advertSeconds_; }
    float SecondsLeft() const;
    // The countdown has run out: closing now completes the advert.
    bool IsWatched() const { return showing_ && elapsed_ >= advertSeconds_; }
    // The player closes the advert: completed when watched to the end, else skipped. Nothing when no
    // advert shows.
    void Close();

private:
    enum class Kind { InitializationComplete, Loaded, LoadFailed, ShowStart, ShowComplete, ShowFailure };

    struct Notification {
        Kind kind = Kind::Loaded;
        AdvertInitializationListener* initialization = nullptr;
        AdvertLoadListener* load = nullptr;
        AdvertShowListener* show = nullptr;
        std::string unit;
        AdvertCompletion completion = AdvertCompletion::Unknown;
        AdvertError error = AdvertError::Unknown;
        std::string message;
    };

    void Deliver(const Notification& notification);
    void FailShow(std::string_view unit, AdvertShowListener& listener, AdvertError error,
                  std::string message);

    float advertSeconds_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::set<std::string, std::less<>> loaded_;
    bool showing_ = false;
    std::string showingUnit_;
    AdvertShowListener* showingListener_ = nullptr;
    float elapsed_ = 0.0F;
    std::vector<Notification> queue_;
    std::vector<Notification> delivering_;
};

}  // namespace engine

#endif

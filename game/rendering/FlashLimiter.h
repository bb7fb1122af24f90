#ifndef GAME_RENDERING_FLASHLIMITER_H
#define GAME_RENDERING_FLASHLIMITER_H

#include <array>

#include "engine/scene/Component.h"
#include "game/base/Singleton.h"

namespace game {

// The one rule every flashing thing of the game keeps when the player asks for less flashing (the
// Display page's "Reduce flashing", Data::IsFlashingReduced): at most three flashes in any second.
//
// A flash is a rise and a fall of luminance: a failing lamp's drop and return, one picture of the
// scream's flicker giving way to the next, a grain of static changing. Each of those counts as a whole
// flash, whatever its size, although a picture change alone is only half of one: how much of the screen
// a lamp lights, or how far two pictures differ, cannot be told cheaply, so every source is taken to
// cover a quarter of the screen or more and to swing far enough to count.
//
// Sources that flash now and then (lamps, the power cut, the scream's pictures) ask AllowFlash before
// each flash starts: a third flash within the last second keeps the fourth back (the lamp stays as it
// is, the picture stays on), and all of them spend from one budget, since they can be seen together.
// The way back from a flash is always allowed, so nothing stays dark. Sources that flicker all the time
// (the static's grain) take their rate from LimitFlickerRate. With the option off everything flashes
// as made.
class FlashLimiter final : public engine::Component, public Singleton<FlashLimiter> {
public:
    static constexpr int kMostFlashes = 3;
    static constexpr double kWindowSeconds = 1.0;

    void OnCreate() override { RegisterInstance(); }

    // The player's option (off without the settings store).
    bool IsLimiting() const;
    // Whether a flash may start now (run time); a true answer counts it. Always true while not limiting.
    bool AllowFlash();
    // The rule itself at the time `now` (seconds), limiting or not: true, counting the flash, when
    // fewer than kMostFlashes started in the kWindowSeconds before.
    bool TakeFlash(double now);
    // A steady flicker's changes per second, kept to kMostFlashes while limiting.
    float LimitFlickerRate(float changesPerSecond) const;

    // AllowFlash of the scene's limiter; true where there is none.
    static bool MayFlash();
    // LimitFlickerRate of the scene's limiter; the rate itself where there is none.
    static float FlickerRate(float changesPerSecond);

private:
    std::array<double, kMostFlashes> starts_{};  // the last flashes' times, oldest at next_
    int next_ = 0;
    int count_ = 0;
};

}  // namespace game

#endif

#ifndef GAME_CORE_PHONESETTINGS_H
#define GAME_CORE_PHONESETTINGS_H

#include <array>

namespace engine {
class Preferences;
}  // namespace engine

namespace game {

// The touch layout's and the battery's settings, kept in the stored preferences beside the others. Each
// stored value that is damaged or out of its range falls back to its own default alone.
struct PhoneSettings {
    static constexpr const char* TOUCH_SIZE = "touch.size";               // int: 0 small, 1 medium, 2 large
    static constexpr const char* TOUCH_OPACITY = "touch.opacity";         // float: kMinOpacity to 1
    static constexpr const char* TOUCH_LEFT_HANDED = "touch.leftHanded";  // int: 0 or 1
    static constexpr const char* TOUCH_SAFE_AREA =
        "touch.safeArea";  // float: centimetres, 0 to kMostSafeArea
    static constexpr const char* BATTERY_FRAME_CAP = "battery.frameCap";  // int: 0 (none), 30 or 60

    // How much each size step scales the controls.
    static constexpr std::array<float, 3> kSizeScales{0.8F, 1.0F, 1.25F};
    static constexpr int kMediumSize = 1;
    // Fainter controls than this are too easy to lose on a dark screen.
    static constexpr float kMinOpacity = 0.2F;
    static constexpr float kMostSafeArea = 1.5F;
    // No cap: the rate the game has always aimed for.
    static constexpr int kUncappedFrameRate = 1000;

    int size = kMediumSize;
    float opacity = 1.0F;
    bool leftHanded = false;
    float safeAreaCm = 0.0F;
    int frameCap = 0;

    static PhoneSettings Load(const engine::Preferences& prefs);
    // Sets every value in the preferences (Save writes them).
    void Store(engine::Preferences& prefs) const;

    float SizeScale() const;
    // The target frame rate the cap asks for.
    int TargetFrameRate() const { return frameCap > 0 ? frameCap : kUncappedFrameRate; }
    // The next cap in the order a button cycles them: none, 30, 60.
    static int NextFrameCap(int frameCap);
};

}  // namespace game

#endif

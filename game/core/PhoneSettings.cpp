/*
 * Loads the touch and battery settings from the preferences, checking each value on its own, and
 * stores them back under the same keys.
 */
#include "game/core/PhoneSettings.h"

#include <algorithm>

#include "engine/platform/Preferences.h"
#include "game/core/StoredSetting.h"

namespace game {

PhoneSettings PhoneSettings::Load(const engine::Preferences& prefs) {
    PhoneSettings settings;
    settings.size = StoredChoice(prefs, TOUCH_SIZE, kMediumSize, {0, 1, 2});
    settings.opacity = RangedFloat(prefs, TOUCH_OPACITY, 1.0F, kMinOpacity, 1.0F);
    settings.leftHanded = StoredSwitch(prefs, TOUCH_LEFT_HANDED, false);
    settings.safeAreaCm = RangedFloat(prefs, TOUCH_SAFE_AREA, 0.0F, 0.0F, kMostSafeArea);
    settings.frameCap = StoredChoice(prefs, BATTERY_FRAME_CAP, 0, {0, 30, 60});
    return settings;
}

void PhoneSettings::Store(engine::Preferences& prefs) const {
    prefs.SetInt(TOUCH_SIZE, size);
    prefs.SetFloat(TOUCH_OPACITY, opacity);
    prefs.SetInt(TOUCH_LEFT_HANDED, leftHanded ? 1 : 0);
    prefs.SetFloat(TOUCH_SAFE_AREA, safeAreaCm);
    prefs.SetInt(BATTERY_FRAME_CAP, frameCap);
}

float PhoneSettings::SizeScale() const {
    // The fields are open to change after Load, so the index is clamped: a size of 5 reads as 2
    // and gives 1.25.
    return kSizeScales.at(static_cast<std::size_t>(std::clamp(size, 0, 2)));
}

int PhoneSettings::NextFrameCap(int frameCap) {
    // Zero and below count as no cap and lead to 30; a positive value other than 30, such as 45,
    // leads back to 0.
    if (frameCap <= 0) {
        return 30;
    }
    return frameCap == 30 ? 60 : 0;
}

}  // namespace game

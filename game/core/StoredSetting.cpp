/*
 * Each function here reads one setting and lets it through only if it passes a check: a range, the
 * two switch values or a list of choices. The caller's fallback goes into the read as the default
 * and is also what a rejected value is replaced with, after a warning that names the key. The
 * fallback itself is returned unchecked, so callers must pass one that is valid.
 */
#include "game/core/StoredSetting.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace game {

float RangedFloat(const engine::Preferences& prefs, const char* key, float fallback, float low, float high) {
    const float value = prefs.GetFloat(key, fallback);
    // The test is negated so that NaN is rejected too: both comparisons are false for it, and
    // "value < low || value > high" would let it through.
    if (!(value >= low && value <= high)) {
        NS_LOG_WARN("preferences: '", key, "' is ", value, ", outside ", low, " to ", high, "; using ",
                    fallback);
        return fallback;
    }
    return value;
}

int RangedInt(const engine::Preferences& prefs, const char* key, int fallback, int low, int high) {
    const int value = prefs.GetInt(key, fallback);
    if (value < low || value > high) {
        NS_LOG_WARN("preferences: '", key, "' is ", value, ", outside ", low, " to ", high, "; using ",
                    fallback);
        return fallback;
    }
    return value;
}

bool StoredSwitch(const engine::Preferences& prefs, const char* key, bool fallback) {
    const int value = prefs.GetInt(key, fallback ? 1 : 0);
    if (value != 0 && value != 1) {
        NS_LOG_WARN("preferences: '", key, "' is ", value, ", neither 0 nor 1; using ", fallback ? 1 : 0);
        return fallback;
    }
    return value == 1;
}

int StoredChoice(const engine::Preferences& prefs, const char* key, int fallback,
                 std::initializer_list<int> allowed) {
    const int value = prefs.GetInt(key, fallback);
    if (std::find(allowed.begin(), allowed.end(), value) == allowed.end()) {
        NS_LOG_WARN("preferences: '", key, "' is ", value, ", not one of its choices; using ", fallback);
        return fallback;
    }
    return value;
}

}  // namespace game

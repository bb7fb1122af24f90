/*
 * Holds the control settings in memory and mirrors each change into the preferences passed in.
 * Load fills the fields without writing anything back; the switch setters update the field and
 * then store it, and changed bindings are stored through StoreBindings.
 */
#include "game/core/ControlSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/Preferences.h"

namespace game {
namespace {

// A stored switch: 1 on, 0 off, anything else `fallback` with a warning.
bool StoredSwitch(const engine::Preferences& prefs, const char* key, bool fallback) {
    const int value = prefs.GetInt(key, fallback ? 1 : 0);
    // A stored 2 with a fallback of true logs the warning and returns true; the 2 itself stays in
    // the preferences.
    if (value != 0 && value != 1) {
        NS_LOG_WARN("preferences: '", key, "' is ", value, ", neither 0 nor 1; using ", fallback ? 1 : 0);
        return fallback;
    }
    return value == 1;
}

}  // namespace

void ControlSettings::Load(const engine::Preferences& prefs) {
    sprintToggle_ = StoredSwitch(prefs, Keys::SPRINT_TOGGLE, kDefaultSprintToggle);
    crouchToggle_ = StoredSwitch(prefs, Keys::CROUCH_TOGGLE, kDefaultCrouchToggle);
    bindings_ = ControlBindings::Parse(prefs.GetString(Keys::BINDINGS, ""));
}

void ControlSettings::SetSprintToggle(engine::Preferences& prefs, bool toggle) {
    sprintToggle_ = toggle;
    prefs.SetInt(Keys::SPRINT_TOGGLE, toggle ? 1 : 0);
}

void ControlSettings::SetCrouchToggle(engine::Preferences& prefs, bool toggle) {
    crouchToggle_ = toggle;
    prefs.SetInt(Keys::CROUCH_TOGGLE, toggle ? 1 : 0);
}

ControlBindings::BindResult ControlSettings::Bind(engine::Preferences& prefs, ControlBindings::Slot slot,
                                                  const engine::Binding& control) {
    const ControlBindings::BindResult result = bindings_.Bind(slot, control);
    // A refused bind skips the store, and the caller learns of it from the result.
    if (result.Bound()) {
        StoreBindings(prefs);
    }
    return result;
}

void ControlSettings::ResetBindings(engine::Preferences& prefs) {
    bindings_ = ControlBindings::Defaults();
    StoreBindings(prefs);
}

void ControlSettings::StoreBindings(engine::Preferences& prefs) const {
    // The bindings are stored whole, as one string that Load parses back.
    prefs.SetString(Keys::BINDINGS, bindings_.ToString());
}

}  // namespace game

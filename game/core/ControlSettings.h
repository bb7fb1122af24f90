#ifndef GAME_CORE_CONTROLSETTINGS_H
#define GAME_CORE_CONTROLSETTINGS_H

#include "engine/input/ActionMap.h"
#include "game/player/ControlBindings.h"

namespace engine {
class Preferences;
}

namespace game {

// The Controls page's settings, kept in the stored preferences beside the others: sprint and crouch
// held or toggled, and the player's bindings. A stored switch that is neither 0 nor 1 falls back to its
// default alone, and so does each binding entry that does not read (see ControlBindings).
class ControlSettings {
public:
    struct Keys {
        static constexpr const char* SPRINT_TOGGLE = "controls.sprintToggle";
        static constexpr const char* CROUCH_TOGGLE = "controls.crouchToggle";
        static constexpr const char* BINDINGS = "controls.bindings";
    };
    // Sprint is held, as it always was; crouch has always toggled.
    static constexpr bool kDefaultSprintToggle = false;
    static constexpr bool kDefaultCrouchToggle = true;

    void Load(const engine::Preferences& prefs);

    bool IsSprintToggle() const { return sprintToggle_; }
    void SetSprintToggle(engine::Preferences& prefs, bool toggle);
    bool IsCrouchToggle() const { return crouchToggle_; }
    void SetCrouchToggle(engine::Preferences& prefs, bool toggle);

    const ControlBindings& GetBindings() const { return bindings_; }
    // Binds and stores when the bind is taken (see ControlBindings::Bind).
    ControlBindings::BindResult Bind(engine::Preferences& prefs, ControlBindings::Slot slot,
                                     const engine::Binding& control);
    // Every binding back to its default, stored.
    void ResetBindings(engine::Preferences& prefs);

private:
    void StoreBindings(engine::Preferences& prefs) const;

    bool sprintToggle_ = kDefaultSprintToggle;
    bool crouchToggle_ = kDefaultCrouchToggle;
    ControlBindings bindings_ = ControlBindings::Defaults();
};

}  // namespace game

#endif

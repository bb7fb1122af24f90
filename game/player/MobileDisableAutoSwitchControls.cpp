/*
 * Checks the platform once, at start, and on Android or iOS sets the flag on the linked input
 * component; without that link it does nothing.
 */
#include "game/player/MobileDisableAutoSwitchControls.h"

#include "engine/input/InputActions.h"
#include "engine/platform/AppServices.h"
#include "engine/scene/World.h"

namespace game {

void MobileDisableAutoSwitchControls::OnStart() {
    const engine::RuntimePlatform platform = GetWorld().GetApp().Platform();
    const bool phone =
        platform == engine::RuntimePlatform::Android || platform == engine::RuntimePlatform::IOS;
    if (phone && playerInput) {
        playerInput->SetNeverAutoSwitchControlSchemes(true);
    }
}

}  // namespace game

#ifndef GAME_PLAYER_PLAYERACTIONMAP_H
#define GAME_PLAYER_PLAYERACTIONMAP_H

#include "engine/input/ActionMap.h"
#include "game/player/ControlBindings.h"

namespace game {

// The player's actions with the given bindings (ControlBindings lists the defaults), used when the
// player's input-action component comes without a map of its own:
//
//   action         KeyboardMouse                 Gamepad
//   Move           W A S D, arrows               left stick
//   Look           mouse movement                right stick (180 degrees a second at full tilt)
//   Sprint         Shift                         left stick click
//   Jump           Space                         A (south)
//   Crouch         C, Ctrl                       B (east)
//   Interact       E                             X (west)
//   Use            F                             Y (north)
//   SlotDrop       Q                             left shoulder
//   SlotSelect1-4  1 to 4                        d-pad up, right, down, left
//   Hint           H                             Back
//   Escape         Escape                        Start (never rebound)
//
// Jump, Sprint, Crouch and Interact report releases as well as presses.
engine::ActionMap PlayerActionMap(const ControlBindings& bindings = ControlBindings::Defaults());

}  // namespace game

#endif

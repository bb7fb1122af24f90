/*
 * Feeds SDL events into the InputSystem, translating SDL's codes, device ids and coordinates on
 * the way. Handle sorts an event by type, turns its code into an engine enum through the static
 * lookup functions and calls the matching InputSystem method; codes without a counterpart are
 * dropped. Two maps carry state between events: the open controllers by SDL instance id, and the
 * small numbers given to the fingers now touching. The InputSystem must outlive this object, since
 * the destructor still calls it.
 */
#include "engine/input/SdlInput.h"

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace engine {
namespace {

glm::vec2 Position(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

std::optional<MouseButton> MouseButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

}  // namespace

SdlInput::SdlInput(InputSystem& input) : input_(input) {
    input_.SetCursorLockHandler([](bool locked) {
        // Without SDL's video subsystem there is no cursor to lock, so the request is passed over
        // silently. A failing mode change is only logged, and the caller is not told.
        if (SDL_WasInit(SDL_INIT_VIDEO) != 0 &&
            SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0) {
            NS_LOG_WARN("input: the cursor cannot be ", locked ? "locked" : "freed", ": ", SDL_GetError());
        }
    });
}

SdlInput::~SdlInput() {
    // Takes the handler back before the controllers are closed. The InputSystem gets no
    // GamepadRemoved for controllers closed here, unlike in Close.
    input_.SetCursorLockHandler(nullptr);
    for (auto& [id, controller] : controllers_) {
        SDL_GameControllerClose(controller);
    }
}

void SdlInput::OpenConnected() {
    // SDL_NumJoysticks is negative on failure, in which case the loop does not run. Joysticks that
    // SDL has no controller mapping for are skipped.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (SDL_IsGameController(i) == SDL_TRUE) {
            Open(i);
        }
    }
}

// Takes a device index, which is only a position in SDL's current list and shifts as devices come
// and go. The controller is therefore stored under its instance id, which stays the same while it
// is connected and is what later button, axis and removal events carry.
void SdlInput::Open(int deviceIndex) {
    const int instance = SDL_JoystickGetDeviceInstanceID(deviceIndex);
    // SDL also announces controllers that were present at startup, so one opened by OpenConnected
    // can arrive here again. Opening it twice would raise SDL's reference count, and the single
    // close would not release it. A negative id means the index is no longer valid.
    if (instance < 0 || controllers_.contains(instance)) {
        return;
    }
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
        NS_LOG_WARN("input: cannot open game controller ", deviceIndex, ": ", SDL_GetError());
        return;
    }
    controllers_[instance] = controller;
    input_.GamepadAdded(instance);
    NS_LOG_INFO("input: game controller '", SDL_GameControllerName(controller), "' connected");
}

// Takes an instance id, not a device index as Open does. An id that was never opened closes
// nothing, but its removal is still reported to the InputSystem.
void SdlInput::Close(int instanceId) {
    auto found = controllers_.find(instanceId);
    if (found != controllers_.end()) {
        SDL_GameControllerClose(found->second);
        controllers_.erase(found);
        NS_LOG_INFO("input: a game controller was disconnected");
    }
    input_.GamepadRemoved(instanceId);
}

// Maps SDL's arbitrary 64-bit finger id to the smallest number no touching finger holds. With
// fingers 0 and 1 down, lifting 0 makes the next new finger 0 again, while the other stays 1. An
// unknown finger gives -1 unless `create` is set.
int SdlInput::FingerId(std::int64_t sdlFinger, bool create) {
    auto found = fingers_.find(sdlFinger);
    if (found != fingers_.end() || !create) {
        return found == fingers_.end() ? -1 : found->second;
    }
    auto taken = [this](int id) {
        for (const auto& [finger, small] : fingers_) {
            if (small == id) {
                return true;
            }
        }
        return false;
    };
    int id = 0;
    // Ends after at most as many steps as there are fingers in the map, since each number taken
    // belongs to one of them.
    while (taken(id)) {
        ++id;
    }
    fingers_[sdlFinger] = id;
    return id;
}

std::optional<Key> SdlInput::KeyOfScancode(int scancode) {
    // SDL numbers the letters without gaps from A to Z, as Key does, so the distance from A
    // carries over. The digit and function key ranges below work the same way: SDL_SCANCODE_3 is 2
    // past SDL_SCANCODE_1, and Num1 plus 2 is Num3.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (scancode - SDL_SCANCODE_A));
    }
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Num1) + (scancode - SDL_SCANCODE_1));
    }
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (scancode - SDL_SCANCODE_F1));
    }
    switch (scancode) {
        // SDL places 0 after 9, whereas Key places Num0 before Num1, so it cannot join the digit
        // range above.
        case SDL_SCANCODE_0:
            return Key::Num0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        default:
            return std::nullopt;
    }
}

// Spelled out case by case because the two enums order their buttons differently: SDL has the
// stick presses before the shoulders, GamepadButton after them. Buttons without a counterpart,
// such as the guide button, give nullopt.
std::optional<GamepadButton> SdlInput::ButtonOfSdl(int button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStick;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStick;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

std::optional<GamepadAxis> SdlInput::AxisOfSdl(int axis) {
    if (axis < SDL_CONTROLLER_AXIS_LEFTX || axis > SDL_CONTROLLER_AXIS_TRIGGERRIGHT) {
        return std::nullopt;
    }
    // Relies on GamepadAxis listing its axes in SDL's order: left x and y, right x and y, left
    // trigger, right trigger. Reordering either the enum or its values would silently swap axes.
    return static_cast<GamepadAxis>(axis - SDL_CONTROLLER_AXIS_LEFTX);
}

// The result tells whether the event type belongs to input, not whether anything was passed on: an
// unmapped key or an ignored touch mouse event still gives true.
bool SdlInput::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const auto key = KeyOfScancode(event.key.keysym.scancode);
            // SDL repeats SDL_KEYDOWN while a key is held, and the repeats go on to KeyDown like
            // the first press.
            if (key && event.type == SDL_KEYDOWN) {
                input_.KeyDown(*key);
            } else if (key) {
                input_.KeyUp(*key);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                input_.MouseMotion(Position(event.motion.x, event.motion.y),
                                   Position(event.motion.xrel, event.motion.yrel));
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const auto button = MouseButtonOf(event.button.button);
            if (event.button.which == SDL_TOUCH_MOUSEID || !button) {
                return true;
            }
            const glm::vec2 at = Position(event.button.x, event.button.y);
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                input_.MouseButtonDown(*button, at);
            } else {
                input_.MouseButtonUp(*button, at);
            }
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For this event `which` is a device index; for the removal below it is an instance
            // id. Open and Close expect exactly that difference.
            Open(event.cdevice.which);
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            Close(event.cdevice.which);
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (const auto button = ButtonOfSdl(event.cbutton.button)) {
                if (event.type == SDL_CONTROLLERBUTTONDOWN) {
                    input_.GamepadButtonDown(event.cbutton.which, *button);
                } else {
                    input_.GamepadButtonUp(event.cbutton.which, *button);
                }
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (const auto axis = AxisOfSdl(event.caxis.axis)) {
                // SDL reports axes as 16-bit integers. A left stick pushed halfway down gives
                // about 16384, which becomes 0.5 here and -0.5 after the flip; triggers start at 0
                // and are not flipped.
                float value = static_cast<float>(event.caxis.value) / 32767.0F;
                // SDL's sticks point down for positive y; ours point up.
                if (*axis == GamepadAxis::LeftY || *axis == GamepadAxis::RightY) {
                    value = -value;
                }
                input_.GamepadAxisMotion(event.caxis.which, *axis, value);
            }
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a touch down may hand out a number. A move or lift of a finger whose start was
            // not seen gets -1 and is dropped.
            const int finger = FingerId(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
            if (finger < 0) {
                return true;
            }
            // Finger positions are fractions of the window: (0.5, 0.25) on 1280 by 720 becomes
            // (640, 180). SetScreenSize must follow window resizes, or touches land in the wrong
            // place.
            const glm::vec2 at{event.tfinger.x * screen_.x, event.tfinger.y * screen_.y};
            if (event.type == SDL_FINGERDOWN) {
                input_.TouchDown(finger, at);
            } else if (event.type == SDL_FINGERMOTION) {
                input_.TouchMove(finger, at);
            } else {
                input_.TouchUp(finger, at);
                // Frees the number for the next finger. Without this the map would grow, and
                // numbers would climb with each touch.
                fingers_.erase(event.tfinger.fingerId);
            }
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine

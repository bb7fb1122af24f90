/*
 * Turns key, mouse, gamepad and finger events into held state, a queue of press and release edges,
 * and immediate interface events. A button press is first shown to the recorder, dropped if
 * already held, and offered to an armed capture; only then may it switch the control scheme, queue
 * its edge and reach the interface. Script actions join the same queue by name. Update lets each
 * registered user read the edges, held state and summed mouse movement, then clears the edges and
 * the movement, so a frame's events must be reported before it runs.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/Profile.h"
#include "engine/input/InputActions.h"
#include "engine/input/InputRecorder.h"

namespace engine {
namespace {

// The radial dead zone of the sticks: below the inner edge nothing, past the outer edge full.
constexpr float kDeadZoneMin = 0.125F;
constexpr float kDeadZoneMax = 0.925F;
// How far a stick must go for the gamepad to count as used, and to navigate the interface.
constexpr float kStickUse = 0.25F;
constexpr float kStickNavigate = 0.5F;
constexpr int kMouseFinger = 0;

// Gives the position of an enum value in the bitsets and arrays sized by that enum's Count. Their
// operator[] does not check the range, so a value of Count or above must not be passed.
template <typename Enum>
std::size_t Index(Enum value) {
    return static_cast<std::size_t>(value);
}

// Works on the stick's length rather than on each axis, so the direction is kept and a diagonal is
// treated like a straight push. The early return also keeps a centred stick from dividing by a
// zero length below.
glm::vec2 DeadZone(glm::vec2 raw) {
    const float length = glm::length(raw);
    if (length < kDeadZoneMin) {
        return glm::vec2(0.0F);
    }
    // Rescales so that the output grows from 0 at the inner edge instead of jumping: a length of
    // 0.525 gives (0.525 - 0.125) / 0.8 = 0.5. The cap makes a corner reading of (1, 1), length
    // 1.41, come out with length 1.
    const float scaled = std::min((length - kDeadZoneMin) / (kDeadZoneMax - kDeadZoneMin), 1.0F);
    return raw / length * scaled;
}

std::optional<NavigateDirection> ArrowOf(Key key) {
    switch (key) {
        case Key::Up:
            return NavigateDirection::Up;
        case Key::Down:
            return NavigateDirection::Down;
        case Key::Left:
            return NavigateDirection::Left;
        case Key::Right:
            return NavigateDirection::Right;
        default:
            return std::nullopt;
    }
}

std::optional<NavigateDirection> DpadOf(GamepadButton button) {
    switch (button) {
        case GamepadButton::DpadUp:
            return NavigateDirection::Up;
        case GamepadButton::DpadDown:
            return NavigateDirection::Down;
        case GamepadButton::DpadLeft:
            return NavigateDirection::Left;
        case GamepadButton::DpadRight:
            return NavigateDirection::Right;
        default:
            return std::nullopt;
    }
}

}  // namespace

InputSystem::InputSystem() : scheme_(kKeyboardMouseScheme) {}

// The current scheme counts even with automatic switching off; only a change of scheme needs it
// on.
bool InputSystem::Use(std::string_view scheme) {
    if (scheme == scheme_) {
        return true;
    }
    if (!autoSwitch_) {
        return false;
    }
    SetCurrentScheme(scheme);
    return true;
}

std::string_view InputSystem::StartScheme() const {
    return IsTouchUi() ? kTouchScheme : kKeyboardMouseScheme;
}

// Does not ask autoSwitch_, so direct callers change the scheme even when devices may not.
// OnSchemeChanged fires only on a real change, and after scheme_ is stored, so its handlers read
// the new name.
void InputSystem::SetCurrentScheme(std::string_view scheme) {
    if (scheme == scheme_) {
        return;
    }
    scheme_ = std::string(scheme);
    OnSchemeChanged.Invoke();
}

// Applies the start scheme again at once, so this also replaces a gamepad scheme that was current.
void InputSystem::SetTouchScreen(bool present) {
    touchScreen_ = present;
    SetCurrentScheme(StartScheme());
}

void InputSystem::SetMouseAsTouch(bool enabled) {
    mouseAsTouch_ = enabled;
    SetCurrentScheme(StartScheme());
}

void InputSystem::SetCursorLocked(bool locked) {
    if (locked == cursorLocked_) {
        return;
    }
    cursorLocked_ = locked;
    // While locked, MouseButtonUp sends no pointer event, so a press the interface has already
    // heard is ended here. The button stays marked as held, and its real release still queues an
    // edge for the actions.
    if (locked && mouseButtons_[Index(MouseButton::Left)]) {
        Pointer(PointerInput::Phase::Up, kMousePointer, {0.0F, 0.0F});
    }
    if (cursorLockHandler_) {
        cursorLockHandler_(locked);
    }
}

void InputSystem::Pointer(PointerInput::Phase phase, int id, glm::vec2 position) {
    OnPointer.Invoke(PointerInput{phase, id, position});
}

bool InputSystem::Captured(const std::optional<Binding>& control) {
    if (!capture_) {
        return false;
    }
    // Disarmed first: the handler may arm the next capture.
    const CaptureHandler handler = std::move(capture_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly. This has
    // to come before the call, or it would wipe a capture that the handler arms.
    capture_ = nullptr;
    handler(control);
    return true;
}

void InputSystem::KeyDown(Key key) {
    const DeviceCall call(*this);
    // Written before the checks below, so the recording also holds repeats and presses that a
    // capture takes.
    if (call.Records()) {
        recorder_->Key(key, true);
    }
    if (key == Key::Unknown || keys_[Index(key)]) {
        return;  // unknown, or a held key repeating
    }
    keys_.set(Index(key));
    // Comes before Use, so a captured press does not change the scheme. The key is still marked as
    // held, which filters its repeats, and capturedKeys_ makes KeyUp swallow the matching release.
    if (Captured(Binding::OfKey(key))) {
        capturedKeys_.set(Index(key));
        return;
    }
    Use(kKeyboardMouseScheme);
    edges_.push_back({Binding::Kind::Key, static_cast<int>(key), true, {}});
    if (const auto direction = ArrowOf(key)) {
        OnNavigate.Invoke(*direction);
    } else if (key == Key::Enter) {
        OnSubmit.Invoke();
    }
}

void InputSystem::KeyUp(Key key) {
    const DeviceCall call(*this);
    if (call.Records()) {
        recorder_->Key(key, false);
    }
    if (key == Key::Unknown || !keys_[Index(key)]) {
        return;
    }
    keys_.reset(Index(key));
    // The press was never queued as an edge, so the release must not be either; clearing the mark
    // lets the next press act normally.
    if (capturedKeys_[Index(key)]) {
        capturedKeys_.reset(Index(key));
        return;
    }
    edges_.push_back({Binding::Kind::Key, static_cast<int>(key), false, {}});
}

void InputSystem::MouseMotion(glm::vec2 position, glm::vec2 delta) {
    const DeviceCall call(*this);
    if (call.Records()) {
        recorder_->MouseMotion(position, delta);
    }
    mousePosition_ = position;
    // As a finger, the mouse moves only while its left button is down, and its movement is not
    // added to mouseDelta_, so it does not turn the view.
    if (mouseAsTouch_) {
        if (mouseButtons_[Index(MouseButton::Left)]) {
            TouchMove(kMouseFinger, position);
        }
        return;
    }
    // An event that reports a place but no movement does not count as using the mouse, so it
    // cannot take the scheme away from another device.
    if (delta != glm::vec2(0.0F)) {
        Use(kKeyboardMouseScheme);
    }
    // Summed, because several motion events can arrive before Update: deltas of (3, 0) and (2, 1)
    // are read as (5, 1).
    mouseDelta_ += delta;
    if (!cursorLocked_ && mouseButtons_[Index(MouseButton::Left)]) {
        Pointer(PointerInput::Phase::Move, kMousePointer, position);
    }
}

void InputSystem::MouseButtonDown(MouseButton button, glm::vec2 position) {
    const DeviceCall call(*this);
    if (call.Records()) {
        recorder_->MouseButton(button, true, position);
    }
    mousePosition_ = position;
    if (mouseButtons_[Index(button)]) {
        return;
    }
    mouseButtons_.set(Index(button));
    // Comes before the capture check: TouchDown ends an armed capture itself, with nullopt. Its
    // own DeviceCall raises the depth to 2, so the recorder gets the mouse event and not a second,
    // touch one. Other buttons are only marked as held.
    if (mouseAsTouch_) {
        if (button == MouseButton::Left) {
            TouchDown(kMouseFinger, position);
        }
        return;
    }
    if (Captured(Binding::OfMouseButton(button))) {
        capturedMouseButtons_.set(Index(button));
        return;
    }
    Use(kKeyboardMouseScheme);
    edges_.push_back({Binding::Kind::MouseButton, static_cast<int>(button), true, {}});
    if (!cursorLocked_ && button == MouseButton::Left) {
        Pointer(PointerInput::Phase::Down, kMousePointer, position);
    }
}

void InputSystem::MouseButtonUp(MouseButton button, glm::vec2 position) {
    const DeviceCall call(*this);
    if (call.Records()) {
        recorder_->MouseButton(button, false, position);
    }
    if (!mouseButtons_[Index(button)]) {
        return;
    }
    mouseButtons_.reset(Index(button));
    if (mouseAsTouch_) {
        if (button == MouseButton::Left) {
            TouchUp(kMouseFinger, position);
        }
        return;
    }
    if (capturedMouseButtons_[Index(button)]) {
        capturedMouseButtons_.reset(Index(button));
        return;
    }
    edges_.push_back({Binding::Kind::MouseButton, static_cast<int>(button), false, {}});
    if (!cursorLocked_ && button == MouseButton::Left) {
        Pointer(PointerInput::Phase::Up, kMousePointer, position);
    }
}

void InputSystem::GamepadAdded(int id) {
    // Does nothing for an id already known, so a repeated announcement keeps that gamepad's
    // buttons and axes.
    gamepads_.try_emplace(id);
}

void InputSystem::GamepadRemoved(int id) {
    auto found = gamepads_.find(id);
    if (found == gamepads_.end()) {
        return;
    }
    // Releases must be queued before the entry is erased, since no button-up events for this id
    // will be accepted afterwards. They go straight into the queue and so are not recorded.
    for (std::size_t b = 0; b < found->second.buttons.size(); ++b) {
        if (found->second.buttons[b]) {
            edges_.push_back({Binding::Kind::GamepadButton, static_cast<int>(b), false, {}});
        }
    }
    gamepads_.erase(found);
    if (gamepads_.empty() && scheme_ == kGamepadScheme) {
        SetCurrentScheme(StartScheme());
    }
}

void InputSystem::GamepadButtonDown(int id, GamepadButton button) {
    const DeviceCall call(*this);
    if (call.Records()) {
        recorder_->GamepadButton(GamepadButtonName(button), true);
    }
    // A button of an id that was not added, or was already removed, is ignored, though the
    // recorder has been told of it.
    auto found = gamepads_.find(id);
    if (found == gamepads_.end() || found->second.buttons[Index(button)]) {
        return;
    }
    found->second.buttons.set(Index(button));
    if (Captured(Binding::OfGamepadButton(button))) {
        capturedPadButtons_.set(Index(button));
        return;
    }
    Use(kGamepadScheme);
    edges_.push_back({Binding::Kind::GamepadButton, static_cast<int>(button), true, {}});
    if (const auto direction = DpadOf(button)) {
        OnNavigate.Invoke(*direction);
    } else if (button == GamepadButton::South) {
        OnSubmit.Invoke();
    }
}

void InputSystem::GamepadButtonUp(int id, GamepadButton button) {
    const DeviceCall call(*this);
    if (call.Records()) {
        recorder_->GamepadButton(GamepadButtonName(button), false);
    }
    auto found = gamepads_.find(id);
    if (found == gamepads_.end() || !found->second.buttons[Index(button)]) {
        return;
    }
    found->second.buttons.reset(Index(button));
    if (capturedPadButtons_[Index(button)]) {
        capturedPadButtons_.reset(Index(button));
        return;
    }
    edges_.push_back({Binding::Kind::GamepadButton, static_cast<int>(button), false, {}});
}

void InputSystem::GamepadAxisMotion(int id, GamepadAxis axis, float value) {
    auto found = gamepads_.find(id);
    if (found == gamepads_.end()) {
        return;
    }
    Gamepad& pad = found->second;
    pad.axes[Index(axis)] = std::clamp(value, -1.0F, 1.0F);
    const bool leftStick = axis == GamepadAxis::LeftX || axis == GamepadAxis::LeftY;
    // Both axes of the stick are needed for its length, though an event brings only one; the other
    // is the last value reported. An axis of neither stick selects the right stick here, which is
    // why the recorder's test names the four stick axes.
    const glm::vec2 stick =
        leftStick ? glm::vec2(pad.axes[Index(GamepadAxis::LeftX)], pad.axes[Index(GamepadAxis::LeftY)])
                  : glm::vec2(pad.axes[Index(GamepadAxis::RightX)], pad.axes[Index(GamepadAxis::RightY)]);
    // No DeviceCall is made here, so an outermost call sees a depth of 0, not 1. The recorder gets
    // the stick before the dead zone is applied.
    if (recorder_ != nullptr && deviceDepth_ == 0 &&
        (axis == GamepadAxis::LeftX || axis == GamepadAxis::LeftY || axis == GamepadAxis::RightX ||
         axis == GamepadAxis::RightY)) {
        recorder_->GamepadStick(leftStick, stick);
    }
    if (glm::length(stick) > kStickUse) {
        Use(kGamepadScheme);
    }
    if (leftStick) {
        StickNavigation(pad);
    }
}

// Navigates once per push: a direction fires when its axis passes the threshold and not again
// until it has come back. With y going 0.4, 0.6, 0.9, only 0.6 fires. A diagonal can fire two
// directions.
void InputSystem::StickNavigation(Gamepad& pad) {
    const float x = pad.axes[Index(GamepadAxis::LeftX)];
    const float y = pad.axes[Index(GamepadAxis::LeftY)];
    // The order must match the values of NavigateDirection, because the index is cast to it below.
    const std::array<bool, 4> now{y > kStickNavigate, y < -kStickNavigate,
                                  x<-kStickNavigate, x> kStickNavigate};
    for (std::size_t i = 0; i < now.size(); ++i) {
        if (now[i] && !pad.navigationHeld[i]) {
            OnNavigate.Invoke(static_cast<NavigateDirection>(i));
        }
        pad.navigationHeld[i] = now[i];
    }
}

void InputSystem::TouchDown(int finger, glm::vec2 position) {
    const DeviceCall call(*this);
    if (call.Records()) {
        recorder_->Touch("down", finger, position);
    }
    // A second down for the same finger is dropped, which keeps each id in the list once; TouchUp
    // relies on that when it erases a single entry.
    if (std::find(fingersDown_.begin(), fingersDown_.end(), finger) != fingersDown_.end()) {
        return;
    }
    fingersDown_.push_back(finger);
    // A finger has no control to bind: the capture ends and the touch goes on to the interface.
    Captured(std::nullopt);
    Use(kTouchScheme);
    Pointer(PointerInput::Phase::Down, finger, position);
}

void InputSystem::TouchMove(int finger, glm::vec2 position) {
    const DeviceCall call(*this);
    if (call.Records()) {
        recorder_->Touch("move", finger, position);
    }
    if (std::find(fingersDown_.begin(), fingersDown_.end(), finger) != fingersDown_.end()) {
        Pointer(PointerInput::Phase::Move, finger, position);
    }
}

void InputSystem::TouchUp(int finger, glm::vec2 position) {
    const DeviceCall call(*this);
    if (call.Records()) {
        recorder_->Touch("up", finger, position);
    }
    auto found = std::find(fingersDown_.begin(), fingersDown_.end(), finger);
    if (found == fingersDown_.end()) {
        return;
    }
    fingersDown_.erase(found);
    Pointer(PointerInput::Phase::Up, finger, position);
}

// Goes through the normal release calls, so edges are queued, captured controls stay silent and
// pointers get their Up. Actions held by scripts are not touched.
void InputSystem::ReleaseAll() {
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        if (keys_[k]) {
            KeyUp(static_cast<Key>(k));
        }
    }
    for (std::size_t b = 0; b < mouseButtons_.size(); ++b) {
        if (mouseButtons_[b]) {
            MouseButtonUp(static_cast<MouseButton>(b), {0.0F, 0.0F});
        }
    }
    for (auto& [id, pad] : gamepads_) {
        for (std::size_t b = 0; b < pad.buttons.size(); ++b) {
            if (pad.buttons[b]) {
                GamepadButtonUp(id, static_cast<GamepadButton>(b));
            }
        }
        // Axes have no release event, so they are zeroed directly. With navigationHeld cleared,
        // the next left stick event past the threshold navigates afresh.
        pad.axes.fill(0.0F);
        pad.navigationHeld.fill(false);
    }
    // A copy, because TouchUp erases from fingersDown_. It is taken after the mouse buttons are
    // released, since that may already have lifted the mouse's finger.
    const std::vector<int> fingers = fingersDown_;
    for (int finger : fingers) {
        TouchUp(finger, {0.0F, 0.0F});
    }
}

// Both edges land in the same frame and the action is no longer held by Update, so a tap shows
// only in the edges.
void InputSystem::TapAction(const std::string& action) {
    PressAction(action);
    ReleaseAction(action);
}

void InputSystem::PressAction(const std::string& action) {
    actionsHeld_[action] = true;
    // The kind and code are fillers: Matches rejects an edge with an action name before it looks
    // at them.
    edges_.push_back({Binding::Kind::Key, 0, true, action});
}

void InputSystem::ReleaseAction(const std::string& action) {
    actionsHeld_.erase(action);
    edges_.push_back({Binding::Kind::Key, 0, false, action});
}

void InputSystem::SetActionValue(const std::string& action, glm::vec2 value) {
    // Zero removes the entry, so ActionValue then gives nullopt. Any other value stays from frame
    // to frame until it is set again.
    if (value == glm::vec2(0.0F)) {
        actionValues_.erase(action);
    } else {
        actionValues_[action] = value;
    }
}

bool InputSystem::IsActionHeld(const std::string& action) const {
    return actionsHeld_.contains(action);
}

std::optional<glm::vec2> InputSystem::ActionValue(const std::string& action) const {
    auto found = actionValues_.find(action);
    return found == actionValues_.end() ? std::nullopt : std::optional<glm::vec2>(found->second);
}

// Only single controls can match. Composite keys, sticks and mouse movement have no edges and are
// read through ReadValue.
bool InputSystem::Matches(const Edge& edge, const Binding& binding) {
    if (!edge.action.empty() || edge.kind != binding.kind) {
        return false;
    }
    switch (binding.kind) {
        case Binding::Kind::Key:
            return edge.code == static_cast<int>(binding.key);
        case Binding::Kind::MouseButton:
            return edge.code == static_cast<int>(binding.mouseButton);
        case Binding::Kind::GamepadButton:
            return edge.code == static_cast<int>(binding.gamepadButton);
        default:
            return false;
    }
}

bool InputSystem::IsDown(const Binding& binding) const {
    switch (binding.kind) {
        case Binding::Kind::Key:
            return keys_[Index(binding.key)];
        case Binding::Kind::MouseButton:
            return mouseButtons_[Index(binding.mouseButton)];
        case Binding::Kind::GamepadButton:
            return std::any_of(gamepads_.begin(), gamepads_.end(), [&binding](const auto& pad) {
                return pad.second.buttons[Index(binding.gamepadButton)];
            });
        default:
            return false;
    }
}

// With several gamepads, the stick pushed furthest after the dead zone wins; the values are not
// added. Without a gamepad the result is zero.
glm::vec2 InputSystem::StickValue(GamepadStick stick) const {
    glm::vec2 best(0.0F);
    for (const auto& [id, pad] : gamepads_) {
        const glm::vec2 raw =
            stick == GamepadStick::Left
                ? glm::vec2(pad.axes[Index(GamepadAxis::LeftX)], pad.axes[Index(GamepadAxis::LeftY)])
                : glm::vec2(pad.axes[Index(GamepadAxis::RightX)], pad.axes[Index(GamepadAxis::RightY)]);
        const glm::vec2 value = DeadZone(raw);
        if (glm::length(value) > glm::length(best)) {
            best = value;
        }
    }
    return best;
}

glm::vec2 InputSystem::ReadValue(const Binding& binding) const {
    switch (binding.kind) {
        case Binding::Kind::Keys2D: {
            // Opposite keys cancel out. Up and right give (1, 1), which is cut to about (0.71,
            // 0.71) so that a diagonal is no stronger than a single key.
            glm::vec2 value(0.0F);
            value.y += keys_[Index(binding.up)] ? 1.0F : 0.0F;
            value.y -= keys_[Index(binding.down)] ? 1.0F : 0.0F;
            value.x -= keys_[Index(binding.left)] ? 1.0F : 0.0F;
            value.x += keys_[Index(binding.right)] ? 1.0F : 0.0F;
            const float length = glm::length(value);
            return length > 1.0F ? value / length : value;
        }
        case Binding::Kind::MouseDelta:
            return mouseDelta_ * binding.scale;
        case Binding::Kind::Stick:
            return StickValue(binding.stick) * binding.scale;
        default:
            // A button reads as 1 or 0 in x, with y left at 0.
            return glm::vec2(IsDown(binding) ? 1.0F : 0.0F, 0.0F);
    }
}

// Keeps a plain pointer and does not own the user, so a user must be removed before it is
// destroyed. Adding one twice has no effect.
void InputSystem::AddUser(InputActions& user) {
    if (std::find(users_.begin(), users_.end(), &user) == users_.end()) {
        users_.push_back(&user);
    }
}

void InputSystem::RemoveUser(InputActions& user) {
    std::erase(users_, &user);
}

void InputSystem::Update() {
    NS_PROFILE_SCOPE("input");
    // The pass walks a copy kept between frames, so a handler may switch users on and off.
    usersPass_ = users_;
    for (InputActions* user : usersPass_) {
        // A handler may have switched another user off.
        if (std::find(users_.begin(), users_.end(), user) != users_.end()) {
            user->Refresh(*this);
        }
    }
    // Must follow the whole pass, since users read the edges and the movement during Refresh. A
    // user added by a handler is not in this pass and misses this frame's edges, but held keys and
    // buttons remain for it to read in the next.
    edges_.clear();
    mouseDelta_ = glm::vec2(0.0F);
}

}  // namespace engine

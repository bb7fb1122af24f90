#include "app/autoplay/AutoplayDevice.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <glm/geometric.hpp>

#include "engine/core/Trace.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/player/SlotUI.h"
#include "game/player/VirtualJoystick.h"
#include "game/player/VirtualLook.h"

namespace app {
namespace {

// The sticks' radial dead zone: nothing below the inner edge, full tilt past the outer one, in
// proportion between.
constexpr float kDeadZoneMin = 0.125F;
constexpr float kDeadZoneMax = 0.925F;
// A look unit of the right stick: a hundredth of full tilt held for a frame.
constexpr float kStickLookUnits = 100.0F;
// A key of W A S D is held when the way has this share along it (the sine of half the angle between
// two of the eight directions the keys give).
constexpr float kKeyShare = 0.383F;
// Where the thumb goes down on the touch stick and the look pad, as shares of the screen; the stick's
// full speed is a pull of 90 units, and a pull to its edge is past the sprint mark.
constexpr glm::vec2 kStickAt{0.2F, 0.7F};
constexpr glm::vec2 kLookAt{0.7F, 0.45F};
constexpr float kStickPull = 90.0F;
constexpr float kSprintPull = 180.0F;
// The most a drag on the look pad moves in a frame, the part of the screen the drags keep to (the
// pad is the right half), and how far inside it a long drag starts.
constexpr float kDragStep = 560.0F;
constexpr float kLookPadLeft = 0.52F;
constexpr float kLookPadRight = 0.98F;
constexpr float kLookPadTop = 0.15F;
constexpr float kLookPadBottom = 0.85F;
constexpr float kDragMargin = 20.0F;
// The fingers: the touch stick's, the look pad's, and the one that taps.
constexpr float kStickFinger = 0.0F;
constexpr float kLookFinger = 1.0F;
constexpr float kTapFinger = 2.0F;
// The d-pad steps tried toward a control before it counts as out of reach.
constexpr int kMostSteps = 16;

// A stick's raw tilt that gives `value` (length up to 1) past the dead zone.
glm::vec2 Tilt(glm::vec2 value) {
    const float length = glm::length(value);
    if (length < 1e-3F) {
        return glm::vec2(0.0F);
    }
    if (length >= 1.0F) {
        return value / length;
    }
    return value / length * (kDeadZoneMin + length * (kDeadZoneMax - kDeadZoneMin));
}

// Whether a finger put down at the screen point lands on a control of that kind (the touch panel
// catches nothing while it is hidden).
template <typename Control>
bool LandsOn(engine::World& world, glm::vec2 at) {
    const engine::UiSystem* ui = world.GetServices().ui;
    if (ui == nullptr) {
        return false;
    }
    for (const engine::Node* node = ui->Raycast(at).node; node != nullptr; node = node->GetParent()) {
        for (const auto& component : node->GetComponents()) {
            if (dynamic_cast<const Control*>(component.get()) != nullptr) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

std::optional<AutoplayDevice::Kind> AutoplayDevice::FromName(std::string_view name) {
    if (name == "keyboard") {
        return Kind::Keyboard;
    }
    if (name == "gamepad") {
        return Kind::Gamepad;
    }
    if (name == "touch") {
        return Kind::Touch;
    }
    return std::nullopt;
}

const char* AutoplayDevice::NameOf(Kind kind) {
    switch (kind) {
        case Kind::Gamepad:
            return "gamepad";
        case Kind::Touch:
            return "touch";
        default:
            return "keyboard";
    }
}

const char* AutoplayDevice::SchemeOf(Kind kind) {
    switch (kind) {
        case Kind::Gamepad:
            return "Gamepad";
        case Kind::Touch:
            return "Touch";
        default:
            return "KeyboardMouse";
    }
}

AutoplayDevice::AutoplayDevice(Kind kind, engine::World& world, Feed feed)
    : kind_(kind), world_(world), feed_(std::move(feed)) {}

float AutoplayDevice::GuessDegreesPerUnit() const {
    // The right stick turns 180 degrees a second at full tilt; a frame is about a twentieth of one.
    return kind_ == Kind::Gamepad ? 180.0F * 0.05F / kStickLookUnits : 0.1F;
}

void AutoplayDevice::Begin(const game::Player* player, double now) {
    player_ = player;
    now_ = now;
    for (const std::string& held : std::exchange(heldForAFrame_, {})) {
        if (kind_ == Kind::Keyboard) {
            Key(held, false);
        } else {
            Button(held, false);
        }
    }
    if (tapHeld_) {
        Send("touch", {"up"}, {kTapFinger});
        tapHeld_ = false;
    }
    WatchScheme();
}

void AutoplayDevice::Move(glm::vec2 move, bool sprint) {
    switch (kind_) {
        case Kind::Keyboard:
            MoveKeys(move, sprint);
            return;
        case Kind::Gamepad:
            MoveStick(move, sprint);
            return;
        case Kind::Touch:
            MoveTouch(move, sprint);
            return;
    }
}

// The keys give eight ways at full speed: a slower walk holds them for that share of the frames.
void AutoplayDevice::MoveKeys(glm::vec2 move, bool sprint) {
    const float length = glm::length(move);
    bool walking = length > 1e-3F;
    if (walking && length < 0.99F) {
        duty_ += length;
        walking = duty_ >= 1.0F;
        if (walking) {
            duty_ -= 1.0F;
        }
    } else {
        duty_ = 0.0F;
    }
    const glm::vec2 way = walking ? move / length : glm::vec2(0.0F);
    const std::array<bool, 4> wanted{way.y > kKeyShare, way.x < -kKeyShare,
                                     way.y<-kKeyShare, way.x> kKeyShare};
    static constexpr std::array<const char*, 4> kKeys{"W", "A", "S", "D"};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (wanted[i] != keysDown_[i]) {
            Key(kKeys[i], wanted[i]);
            keysDown_[i] = wanted[i];
        }
    }
    if (sprint != shiftDown_) {
        Key("LeftShift", sprint);
        shiftDown_ = sprint;
    }
}

void AutoplayDevice::MoveStick(glm::vec2 move, bool sprint) {
    const glm::vec2 tilt = Tilt(move);
    if (glm::length(tilt - leftStick_) > 1e-3F) {
        Send("pad", {"left"}, {tilt.x, tilt.y});
        leftStick_ = tilt;
    }
    if (sprint != stickClicked_) {
        Button("LS", sprint);
        stickClicked_ = sprint;
    }
}

// The touch stick floats: the thumb goes down where it is drawn and pulls the knob the way to go,
// to the edge for a sprint; letting go stops.
void AutoplayDevice::MoveTouch(glm::vec2 move, bool sprint) {
    const float length = glm::length(move);
    if (length < 1e-3F) {
        if (stickFinger_) {
            Send("touch", {"up"}, {kStickFinger});
            stickFinger_ = false;
        }
        return;
    }
    const glm::vec2 base = Screen() * kStickAt;
    const float pull = sprint ? kSprintPull : kStickPull * std::min(length, 1.0F);
    const glm::vec2 at = base + glm::vec2(move.x, -move.y) / length * pull;
    if (!stickFinger_) {
        if (!LandsOn<game::VirtualJoystick>(world_, base)) {
            return;  // the panel is not up yet
        }
        // The stick's base comes up under the thumb; the pull follows from the next frame.
        Send("touch", {"down"}, {base.x, base.y, kStickFinger});
        stickFinger_ = true;
        stickAt_ = base;
        return;
    }
    if (glm::length(at - stickAt_) > 0.01F) {
        Send("touch", {"move"}, {at.x, at.y, kStickFinger});
        stickAt_ = at;
    }
}

glm::vec2 AutoplayDevice::Look(glm::vec2 units) {
    switch (kind_) {
        case Kind::Keyboard: {
            if (std::abs(units.x) < 0.01F && std::abs(units.y) < 0.01F) {
                return glm::vec2(0.0F);
            }
            cursor_ += units;
            Send("mouse", {"move"}, {cursor_.x, cursor_.y, units.x, units.y});
            return units;
        }
        case Kind::Gamepad:
            return LookStick(units);
        case Kind::Touch:
            return LookTouch(units);
    }
    return glm::vec2(0.0F);
}

// The right stick turns at a rate for as long as it is held: each frame sets it for that frame's turn,
// back to the middle when none is wanted.
glm::vec2 AutoplayDevice::LookStick(glm::vec2 units) {
    glm::vec2 value = units / kStickLookUnits;
    if (glm::length(value) > 1.0F) {
        value /= glm::length(value);
    }
    const glm::vec2 tilt = Tilt(glm::vec2(value.x, -value.y));  // the stick's y is up
    if (glm::length(tilt - rightStick_) > 1e-4F) {
        Send("pad", {"right"}, {tilt.x, tilt.y});
        rightStick_ = tilt;
    }
    return glm::length(tilt) > 0.0F ? value * kStickLookUnits : glm::vec2(0.0F);
}

// The look pad turns by each drag report until the next one, and stops at the finger's release: each
// frame the finger moves by that frame's turn, or lifts when none is wanted. A long turn starts at the
// pad's far side, so the drag stays on the pad.
glm::vec2 AutoplayDevice::LookTouch(glm::vec2 units) {
    if (std::abs(units.x) < 0.01F && std::abs(units.y) < 0.01F) {
        if (lookFinger_) {
            Send("touch", {"up"}, {kLookFinger});
            lookFinger_ = false;
        }
        return glm::vec2(0.0F);
    }
    glm::vec2 step = units;
    if (glm::length(step) > kDragStep) {
        step *= kDragStep / glm::length(step);
    }
    const glm::vec2 screen = Screen();
    const glm::vec2 to = lookAt_ + step;
    const bool onPad = to.x > screen.x * kLookPadLeft && to.x < screen.x * kLookPadRight &&
                       to.y > screen.y * kLookPadTop && to.y < screen.y * kLookPadBottom;
    if (lookFinger_ && !onPad) {
        Send("touch", {"up"}, {kLookFinger});
        lookFinger_ = false;
    }
    if (!lookFinger_) {
        glm::vec2 down = screen * kLookAt;
        if (std::abs(step.x) > screen.x * (kLookPadRight - kLookAt.x) - kDragMargin) {
            down.x = step.x > 0.0F ? screen.x * kLookPadLeft + kDragMargin
                                   : screen.x * kLookPadRight - kDragMargin;
        }
        if (!LandsOn<game::VirtualLook>(world_, down)) {
            return glm::vec2(0.0F);
        }
        Send("touch", {"down"}, {down.x, down.y, kLookFinger});
        lookFinger_ = true;
        lookAt_ = down;
    }
    lookAt_ += step;
    Send("touch", {"move"}, {lookAt_.x, lookAt_.y, kLookFinger});
    return step;
}

void AutoplayDevice::Press(std::string_view action) {
    switch (kind_) {
        case Kind::Keyboard: {
            const char* key = action == "interact" ? "E"
                              : action == "use"    ? "F"
                              : action == "jump"   ? "Space"
                                                   : "Escape";
            HoldKey(key);
            return;
        }
        case Kind::Gamepad: {
            const char* button = action == "interact" ? "X"
                                 : action == "use"    ? "Y"
                                 : action == "jump"   ? "A"
                                                      : "Start";
            Button(button, true);
            heldForAFrame_.emplace_back(button);
            return;
        }
        case Kind::Touch: {
            // A dialogue is tapped on to read on; play has the panel's buttons.
            if (action == "jump" && Reachable("story.next") != nullptr) {
                TapControl("story.next");
                return;
            }
            const std::string button = action == "interact" ? "touch.interact"
                                       : action == "use"    ? "touch.use"
                                       : action == "jump"   ? "touch.jump"
                                                            : "touch.pause";
            if (const std::optional<glm::vec2> at = ScreenPlace(button)) {
                Tap(*at);
            }
            return;
        }
    }
}

void AutoplayDevice::Slot(int number) {
    switch (kind_) {
        case Kind::Keyboard:
            HoldKey(std::to_string(number));
            return;
        case Kind::Gamepad: {
            static constexpr std::array<const char*, 4> kDpad{"DpadUp", "DpadRight", "DpadDown", "DpadLeft"};
            const char* button = kDpad.at(static_cast<std::size_t>(std::clamp(number, 1, 4) - 1));
            Button(button, true);
            heldForAFrame_.emplace_back(button);
            return;
        }
        case Kind::Touch:
            if (const std::optional<glm::vec2> at = SlotPlace(number - 1)) {
                Tap(*at);
            }
            return;
    }
}

bool AutoplayDevice::Control(const std::string& name) {
    // The hands leave the stick and the keys to reach for the button.
    Release();
    if (Reachable(name) == nullptr) {
        return false;
    }
    switch (kind_) {
        case Kind::Keyboard: {
            const std::optional<glm::vec2> at = ScreenPlace(name);
            if (!at) {
                return false;
            }
            const glm::vec2 way = cursorPlaced_ ? *at - cursor_ : glm::vec2(0.0F);
            cursor_ = *at;
            cursorPlaced_ = true;
            Send("mouse", {"move"}, {at->x, at->y, way.x, way.y});
            Send("mouse", {"down", "left"}, {at->x, at->y});
            Send("mouse", {"up", "left"}, {at->x, at->y});
            return true;
        }
        case Kind::Gamepad:
            if (!WalkTo(name)) {
                return false;
            }
            Button("A", true);
            Button("A", false);
            return true;
        case Kind::Touch:
            return TapControl(name);
    }
    return false;
}

// Steps the interface's selection along the d-pad until it stands on the control.
bool AutoplayDevice::WalkTo(const std::string& name) {
    const engine::UiSystem* ui = world_.GetServices().ui;
    if (ui == nullptr) {
        return false;
    }
    for (int step = 0; step < kMostSteps; ++step) {
        const engine::Selectable* selected = ui->GetSelected();
        if (selected != nullptr && selected->control == name) {
            return true;
        }
        const char* button = "DpadDown";  // with nothing selected it selects the first
        const std::optional<glm::vec2> to = ScreenPlace(name);
        if (selected != nullptr && selected->GetCanvas() != nullptr && to) {
            const glm::vec2 from = selected->GetCanvas()->CanvasToScreen(
                engine::RectTransform::RectOf(selected->GetNode()).Center());
            const glm::vec2 way = *to - from;
            if (std::abs(way.x) > std::abs(way.y)) {
                button = way.x > 0.0F ? "DpadRight" : "DpadLeft";
            } else {
                button = way.y > 0.0F ? "DpadDown" : "DpadUp";
            }
        }
        Button(button, true);
        Button(button, false);
    }
    const engine::Selectable* selected = ui->GetSelected();
    return selected != nullptr && selected->control == name;
}

void AutoplayDevice::Release() {
    Begin(player_, now_);
    switch (kind_) {
        case Kind::Keyboard:
            MoveKeys(glm::vec2(0.0F), false);
            return;
        case Kind::Gamepad:
            if (glm::length(leftStick_) > 0.0F) {
                Send("pad", {"left"}, {0.0F, 0.0F});
                leftStick_ = glm::vec2(0.0F);
            }
            if (glm::length(rightStick_) > 0.0F) {
                Send("pad", {"right"}, {0.0F, 0.0F});
                rightStick_ = glm::vec2(0.0F);
            }
            if (stickClicked_) {
                Button("LS", false);
                stickClicked_ = false;
            }
            return;
        case Kind::Touch:
            MoveTouch(glm::vec2(0.0F), false);
            LookTouch(glm::vec2(0.0F));
            return;
    }
}

void AutoplayDevice::Key(const std::string& key, bool down) {
    Send("key", {key, down ? "down" : "up"}, {});
}

void AutoplayDevice::Button(const std::string& button, bool down) {
    Send("pad", {button, down ? "down" : "up"}, {});
}

void AutoplayDevice::HoldKey(const std::string& key) {
    Key(key, true);
    heldForAFrame_.push_back(key);
}

void AutoplayDevice::Tap(glm::vec2 at) {
    if (tapHeld_) {
        Send("touch", {"up"}, {kTapFinger});
    }
    Send("touch", {"down"}, {at.x, at.y, kTapFinger});
    tapHeld_ = true;
}

// An interface button is tapped and let go at once, as a click is.
bool AutoplayDevice::TapControl(const std::string& name) {
    const std::optional<glm::vec2> at = ScreenPlace(name);
    if (!at) {
        return false;
    }
    Send("touch", {"down"}, {at->x, at->y, kTapFinger});
    Send("touch", {"up"}, {kTapFinger});
    return true;
}

const engine::Selectable* AutoplayDevice::Reachable(const std::string& name) const {
    const engine::UiSystem* ui = world_.GetServices().ui;
    const engine::Selectable* found = engine::UiSystem::FindControl(world_, name);
    return ui != nullptr && found != nullptr && ui->IsReachable(*found) ? found : nullptr;
}

std::optional<glm::vec2> AutoplayDevice::ScreenPlace(const std::string& name) const {
    const engine::Selectable* found = Reachable(name);
    if (found == nullptr || found->GetCanvas() == nullptr) {
        return std::nullopt;
    }
    return found->GetCanvas()->CanvasToScreen(engine::RectTransform::RectOf(found->GetNode()).Center());
}

std::optional<glm::vec2> AutoplayDevice::SlotPlace(int index) const {
    std::vector<game::SlotUI*> slots;
    for (const auto& root : world_.GetRoots()) {
        root->GetComponentsInChildren<game::SlotUI>(slots);
    }
    for (const game::SlotUI* slot : slots) {
        if (slot->index == index && slot->GetCanvas() != nullptr) {
            return slot->GetCanvas()->CanvasToScreen(engine::RectTransform::RectOf(slot->GetNode()).Center());
        }
    }
    return std::nullopt;
}

glm::vec2 AutoplayDevice::Screen() const {
    const engine::UiSystem* ui = world_.GetServices().ui;
    return ui != nullptr ? ui->GetScreenSize() : glm::vec2(1280.0F, 720.0F);
}

void AutoplayDevice::Send(std::string name, std::vector<std::string> words, std::vector<float> numbers) {
    engine::InputAction action;
    action.time = now_;
    action.name = std::move(name);
    action.words = std::move(words);
    action.numbers = std::move(numbers);
    feed_(action);
    sentAny_ = true;
    WatchScheme();
}

// The trace's line each time the game's input scheme is seen to change once the device is in use: a
// night played on one device shows that device's scheme alone.
void AutoplayDevice::WatchScheme() {
    const engine::InputSystem* input = world_.GetServices().input;
    if (!sentAny_ || input == nullptr || input->GetCurrentScheme() == scheme_) {
        return;
    }
    scheme_ = input->GetCurrentScheme();
    if (engine::Trace* trace = world_.GetServices().trace) {
        trace->Emit("autoplay", {{"what", "scheme"}, {"scheme", scheme_}});
    }
}

}  // namespace app

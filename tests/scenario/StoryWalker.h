#ifndef TESTS_SCENARIO_STORYWALKER_H
#define TESTS_SCENARIO_STORYWALKER_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputScript.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "tests/support/SessionFixture.h"

namespace testing_support {

// The device a walker plays with, and only that one.
enum class Device { KeyboardMouse, Gamepad, Touch };

inline const char* DeviceName(Device device) {
    switch (device) {
        case Device::Gamepad:
            return "Gamepad";
        case Device::Touch:
            return "Touch";
        default:
            return "KeyboardMouse";
    }
}

inline void PrintTo(Device device, std::ostream* out) {
    *out << DeviceName(device);
}

// Plays the real game as a person with one device would: every step is a short input script (turn the
// mouse or the right stick or drag on the look pad, hold a key or a stick or the touch stick, press
// interact or its button) fed through the game's own input path, written from where the player stands
// now, so a walk is corrected leg by leg as the building stands. A touch walker needs the touch panel
// (Session().GetInput().SetMouseAsTouch(true) before the content loads).
class StoryWalker {
public:
    using Lines = std::vector<std::pair<double, std::string>>;
    explicit StoryWalker(SessionFixture& game, double dt = 0.05, Device device = Device::KeyboardMouse)
        : game_(game), dt_(dt), device_(device) {}

    Device GetDevice() const { return device_; }

    game::Player& Player() const { return *game::Game::GetInstance()->GetPlayer(); }
    glm::vec3 Where() const { return Player().GetPosition(); }

    // Runs the lines ("<seconds from now> <action>") and the frames until the last is done and `settle`
    // seconds more have passed.
    void Play(const std::vector<std::pair<double, std::string>>& lines, double settle = 0.1) {
        const double start = game_.Session().RunTime() + dt_;
        std::string text;
        double last = 0.0;
        for (const auto& [at, action] : lines) {
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "%.3f ", start + at);
            text += stamp + action + "\n";
            last = std::max(last, at);
        }
        auto parsed = engine::InputScript::Parse(text, "walker");
        if (auto* error = std::get_if<engine::ParseError>(&parsed)) {
            ADD_FAILURE() << error->message;
            return;
        }
        game_.Session().SetInputScript(std::get<engine::InputScript>(std::move(parsed)));
        Wait(last + dt_ + settle);
    }
    void Wait(double seconds) {
        const double until = game_.Session().RunTime() + seconds;
        game_.FramesUntil([&] { return game_.Session().RunTime() + 1e-6 >= until; }, 100000, dt_);
    }

    // The view's heading (degrees, 0 along +z, 90 along +x) and pitch (degrees, positive looks down).
    float Yaw() const {
        const glm::vec3 f = Player().GetTransform().Forward();
        return glm::degrees(std::atan2(f.x, f.z));
    }
    float Pitch() const {
        const glm::vec3 f = Player().GetCameraRoot()->Forward();
        return glm::degrees(std::asin(std::clamp(-f.y, -1.0F, 1.0F)));
    }

    // Turns the view by mouse to the heading and pitch, a few movements until it is within half a degree.
    void Turn(float yaw, float pitch) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            const float dyaw = Wrap(yaw - Yaw());
            const float dpitch = pitch - Pitch();
            if (std::abs(dyaw) < 0.5F && std::abs(dpitch) < 0.5F) {
                return;
            }
            TurnBy(dyaw, dpitch);
        }
    }
    // Looks at a point of the world.
    void LookAt(const glm::vec3& point) {
        const glm::vec3 eye = Player().GetCameraRoot()->GetWorldPosition();
        const glm::vec3 to = point - eye;
        Turn(glm::degrees(std::atan2(to.x, to.z)),
             glm::degrees(std::atan2(-to.y, glm::length(glm::vec2(to.x, to.z)))));
    }

    // Walks to (x, z) on the floor, looking where it goes; false when it cannot get within reach.
    bool WalkTo(float x, float z, float reach = 0.3F) {
        for (int leg = 0; leg < 12; ++leg) {
            const glm::vec3 at = Where();
            const glm::vec2 to(x - at.x, z - at.z);
            const float distance = glm::length(to);
            if (distance < reach) {
                return true;
            }
            Turn(glm::degrees(std::atan2(to.x, to.y)), 0.0F);
            const double seconds = std::max(0.1, std::min(2.5, 0.85 * distance / (sprinting_ ? kSprintSpeed : kWalkSpeed)));
            Forward(seconds);
        }
        ADD_FAILURE() << "could not walk to " << x << ", " << z << " (at " << Where().x << ", " << Where().z
                      << ")";
        return false;
    }
    // Walks through the points in order.
    bool WalkThrough(const std::vector<glm::vec2>& points) {
        for (const glm::vec2& point : points) {
            if (!WalkTo(point.x, point.y)) {
                return false;
            }
        }
        return true;
    }
    // Runs through the points as a person fleeing does: sprinting the whole way without a stop, steering
    // as it goes. The mouse turns the view while W and Shift stay held; the gamepad's left stick (pressed
    // in to sprint) and the touch stick (pulled past its sprint mark) are pushed toward the next point.
    // False when a point is not reached within `seconds` of running in all.
    bool RunThrough(const std::vector<glm::vec2>& points, double seconds = 20.0, float reach = 0.8F) {
        Hold(true);
        const double until = game_.Session().RunTime() + seconds;
        bool reached = true;
        for (const glm::vec2& point : points) {
            reached = game_.FramesUntil(
                [&] {
                    const glm::vec3 at = Where();
                    if (glm::length(glm::vec2(point.x - at.x, point.y - at.z)) < reach) {
                        return true;
                    }
                    if (game_.Session().RunTime() >= until) {
                        return true;
                    }
                    Steer(point);
                    return false;
                },
                100000, dt_);
            const glm::vec3 at = Where();
            if (glm::length(glm::vec2(point.x - at.x, point.y - at.z)) >= reach) {
                ADD_FAILURE() << "could not run to " << point.x << ", " << point.y << " (at " << at.x << ", "
                              << at.z << ")";
                reached = false;
                break;
            }
        }
        Hold(false);
        return reached;
    }

    // Walks to `distance` from the point (on the line from here), then uses it.
    bool UseFrom(const glm::vec3& point, float distance = 1.3F) {
        const glm::vec3 at = Where();
        glm::vec2 away(at.x - point.x, at.z - point.z);
        away = glm::length(away) > 1e-3F ? glm::normalize(away) * distance : glm::vec2(0.0F, -distance);
        if (!WalkTo(point.x + away.x, point.z + away.y, 0.25F)) {
            return false;
        }
        Use(point);
        return true;
    }
    // Looks at the point and presses interact.
    void Use(const glm::vec3& point) {
        LookAt(point);
        // The follow camera catches up with the view in a few tenths of a second.
        Wait(kCameraCatchUp);
        Interact();
    }

    // Presses interact: E, the gamepad's X, or the touch panel's interact button (a tap where it is
    // drawn, which lands on the look pad when the button is not shown).
    void Interact() {
        switch (device_) {
            case Device::KeyboardMouse:
                Play({{0.0, "key E down"}, {dt_, "key E up"}}, 0.1);
                return;
            case Device::Gamepad:
                Play({{0.0, "pad X down"}, {dt_, "pad X up"}}, 0.1);
                return;
            case Device::Touch:
                Tap(ScreenCentre("touch.interact"));
                return;
        }
    }

    // Holds the move axes at full tilt for the seconds, as the device does it: the keys (W A S D), the
    // left stick, or a thumb pulled on the touch stick. `move` is x to the right and y ahead (or up, in
    // a minigame), each -1, 0 or 1.
    void Hold(glm::vec2 move, double seconds) {
        switch (device_) {
            case Device::KeyboardMouse: {
                std::vector<std::string> keys;
                if (move.y != 0.0F) {
                    keys.emplace_back(move.y > 0.0F ? "W" : "S");
                }
                if (move.x != 0.0F) {
                    keys.emplace_back(move.x > 0.0F ? "D" : "A");
                }
                std::vector<std::pair<double, std::string>> lines;
                lines.reserve(2 * keys.size());
                for (const std::string& key : keys) {
                    lines.emplace_back(0.0, "key " + key + " down");
                }
                for (const std::string& key : keys) {
                    lines.emplace_back(seconds, "key " + key + " up");
                }
                Play(lines, 0.15);
                return;
            }
            case Device::Gamepad: {
                char held[48];
                std::snprintf(held, sizeof held, "pad left %.2f %.2f", move.x, move.y);
                Play({{0.0, held}, {seconds, "pad left 0 0"}}, 0.15);
                return;
            }
            case Device::Touch: {
                const glm::vec2 down = Screen() * kStickAt;
                Play({{0.0, Touch("down", down)},
                      {dt_, Touch("move", down + glm::vec2(move.x, -move.y) * kStickPull)},
                      {dt_ + seconds, "touch up"}},
                     0.15);
                return;
            }
        }
    }
    // Sprints (while stamina lasts) or walks from now on; the walks' legs are timed for the pace.
    void Sprint(bool on) {
        Play({{0.0, on ? "sprint on" : "sprint off"}}, 0.0);
        sprinting_ = on;
    }
    // Presses jump: Space, the gamepad's A, or the touch panel's jump button.
    void Jump() {
        switch (device_) {
            case Device::KeyboardMouse:
                Play({{0.0, "key Space down"}, {dt_, "key Space up"}}, 0.1);
                return;
            case Device::Gamepad:
                Play({{0.0, "pad A down"}, {dt_, "pad A up"}}, 0.1);
                return;
            case Device::Touch:
                Tap(ScreenCentre("touch.jump"));
                return;
        }
    }
    // Presses pause: Esc, the gamepad's Start, or the touch panel's pause button.
    void Pause() {
        switch (device_) {
            case Device::KeyboardMouse:
                Play({{0.0, "key Escape down"}, {dt_, "key Escape up"}}, 0.1);
                return;
            case Device::Gamepad:
                Play({{0.0, "pad Start down"}, {dt_, "pad Start up"}}, 0.1);
                return;
            case Device::Touch:
                Tap(ScreenCentre("touch.pause"));
                return;
        }
    }

    // Presses an interface button as the device reaches it: a click, the gamepad's d-pad down to it
    // and A, a tap. Fails the test when the device cannot get to it.
    void Press(const std::string& control) {
        switch (device_) {
            case Device::KeyboardMouse:
                Play({{0.0, "ui " + control}}, 0.1);
                return;
            case Device::Gamepad:
                for (int step = 0; step < 12 && SelectedControl() != control; ++step) {
                    const std::string button = DpadToward(control);
                    Play({{0.0, "pad " + button + " down"}, {dt_, "pad " + button + " up"}}, 0.0);
                }
                if (SelectedControl() != control) {
                    ADD_FAILURE() << "the d-pad never reaches '" << control << "' (at '" << SelectedControl()
                                  << "')";
                    return;
                }
                Play({{0.0, "pad A down"}, {dt_, "pad A up"}}, 0.1);
                return;
            case Device::Touch:
                Tap(ScreenCentre(control));
                return;
        }
    }

    // Where the named control is drawn on screen, in pixels from the top left.
    glm::vec2 ScreenCentre(const std::string& control) const {
        const engine::Selectable* found = engine::UiSystem::FindControl(game_.World(), control);
        if (found == nullptr || found->GetCanvas() == nullptr) {
            ADD_FAILURE() << "no control '" << control << "' on screen";
            return glm::vec2(0.0F);
        }
        return found->GetCanvas()->CanvasToScreen(engine::RectTransform::RectOf(found->GetNode()).Center());
    }
    // The d-pad button that leads from the selected control toward the named one (down with nothing
    // selected, which selects the first).
    std::string DpadToward(const std::string& control) const {
        const engine::Selectable* selected = game_.Session().GetUi().GetSelected();
        if (selected == nullptr || selected->GetCanvas() == nullptr) {
            return "DpadDown";
        }
        const glm::vec2 from = selected->GetCanvas()->CanvasToScreen(
            engine::RectTransform::RectOf(selected->GetNode()).Center());
        const glm::vec2 way = ScreenCentre(control) - from;
        if (std::abs(way.x) > std::abs(way.y)) {
            return way.x > 0.0F ? "DpadRight" : "DpadLeft";
        }
        return way.y > 0.0F ? "DpadDown" : "DpadUp";
    }
    // The control the gamepad's navigation stands on, or "".
    std::string SelectedControl() const {
        const engine::Selectable* selected = game_.Session().GetUi().GetSelected();
        return selected != nullptr ? selected->control : std::string();
    }
    // One finger down and up again a frame later.
    void Tap(glm::vec2 at) { Play({{0.0, Touch("down", at)}, {dt_, "touch up"}}, 0.1); }

private:
    static constexpr float kWalkSpeed = 4.0F;
    static constexpr float kSprintSpeed = 6.0F;
    static constexpr double kCameraCatchUp = 0.5;
    // The sticks' dead zone: nothing below the inner edge, full tilt past the outer one.
    static constexpr float kDeadZoneMin = 0.125F;
    static constexpr float kDeadZoneMax = 0.925F;
    // Where the walker's thumb goes down on the touch stick (left half) and the look pad (right half),
    // as shares of the screen, and how far the touch stick's full speed is pulled (its output is the
    // pull over 90 units).
    static constexpr glm::vec2 kStickAt{0.2F, 0.7F};
    static constexpr glm::vec2 kLookAt{0.7F, 0.45F};
    static constexpr float kStickPull = 90.0F;
    // A pull past the touch stick's sprint mark (1.9 times its full speed).
    static constexpr float kSprintStickPull = 200.0F;
    // The most a drag report moves on the look pad; a longer turn holds the finger still for frames.
    static constexpr float kDragStep = 200.0F;

    static std::string Touch(const char* phase, glm::vec2 at) {
        char line[64];
        std::snprintf(line, sizeof line, "touch %s %.2f %.2f", phase, at.x, at.y);
        return line;
    }
    glm::vec2 Screen() const { return game_.Session().GetUi().GetScreenSize(); }

    // Presses or lets go of what a run holds down: W and Shift, the left stick forward and pressed in,
    // the thumb on the touch stick.
    void Hold(bool down) {
        if (down && device_ == Device::KeyboardMouse) {
            DegreesPerUnit();  // measured before the run, not in the middle of it
        }
        const glm::vec2 stick = Screen() * kStickAt;
        switch (device_) {
            case Device::KeyboardMouse:
                Play(down ? Lines{{0.0, "key LeftShift down"}, {0.0, "key W down"}}
                          : Lines{{0.0, "key W up"}, {0.0, "key LeftShift up"}},
                     0.0);
                return;
            case Device::Gamepad:
                Play(down ? Lines{{0.0, "pad LS down"}, {0.0, "pad left 0 1"}}
                          : Lines{{0.0, "pad left 0 0"}, {0.0, "pad LS up"}},
                     0.0);
                return;
            case Device::Touch:
                Play(down ? Lines{{0.0, Touch("down", stick)}} : Lines{{0.0, "touch up"}}, 0.0);
                return;
        }
    }
    // One frame's steering of a run toward the point: the heading there relative to the view.
    void Steer(const glm::vec2& point) {
        const glm::vec3 at = Where();
        const float heading = glm::degrees(std::atan2(point.x - at.x, point.y - at.z));
        const float turn = Wrap(heading - Yaw());
        const glm::vec2 way(std::sin(glm::radians(turn)), std::cos(glm::radians(turn)));
        char line[80];
        switch (device_) {
            case Device::KeyboardMouse:
                if (std::abs(turn) > 2.0F) {
                    std::snprintf(line, sizeof line, "look %.2f 0", turn / DegreesPerUnit());
                    Queue(line);
                }
                return;
            case Device::Gamepad:
                std::snprintf(line, sizeof line, "pad left %.4f %.4f", way.x, way.y);
                Queue(line);
                return;
            case Device::Touch: {
                const glm::vec2 stick = Screen() * kStickAt;
                Queue(Touch("move", stick + glm::vec2(way.x, -way.y) * kSprintStickPull));
                return;
            }
        }
    }
    // Hands one line to the input for the next frame, without running frames.
    void Queue(const std::string& action) {
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.3f ", game_.Session().RunTime() + dt_);
        auto parsed = engine::InputScript::Parse(stamp + action + "\n", "walker");
        if (auto* error = std::get_if<engine::ParseError>(&parsed)) {
            ADD_FAILURE() << error->message;
            return;
        }
        game_.Session().SetInputScript(std::get<engine::InputScript>(std::move(parsed)));
    }

    // Walks straight ahead for the seconds.
    void Forward(double seconds) { Hold({0.0F, 1.0F}, seconds); }

    // Turns the view by the degrees (yaw to the right, pitch down).
    void TurnBy(float dyaw, float dpitch) {
        switch (device_) {
            case Device::KeyboardMouse: {
                char look[64];
                std::snprintf(look, sizeof look, "look %.2f %.2f", dyaw / DegreesPerUnit(),
                              dpitch / DegreesPerUnit());
                Play({{0.0, look}}, 0.0);
                return;
            }
            case Device::Gamepad:
                StickTurn(dyaw / DegreesPerUnit(), 0.0F);
                StickTurn(0.0F, dpitch / DegreesPerUnit());
                return;
            case Device::Touch:
                DragTurn(dyaw / DegreesPerUnit(), dpitch / DegreesPerUnit());
                return;
        }
    }
    // The right stick held for whole frames at full tilt, then one frame at the rest; `frames` is the
    // turn in frames at full tilt, x to the right and y down (the stick's y is up).
    void StickTurn(float framesX, float framesY) {
        const float frames = std::max(std::abs(framesX), std::abs(framesY));
        if (frames < 1e-3F) {
            return;
        }
        const glm::vec2 way = glm::vec2(framesX, -framesY) / frames;
        const int whole = static_cast<int>(frames);
        const float rest = frames - static_cast<float>(whole);
        std::vector<std::pair<double, std::string>> lines;
        char line[64];
        if (whole > 0) {
            std::snprintf(line, sizeof line, "pad right %.4f %.4f", way.x, way.y);
            lines.emplace_back(0.0, line);
        }
        // A tilt past the inner edge of the dead zone turns in proportion.
        const float tilt = kDeadZoneMin + rest * (kDeadZoneMax - kDeadZoneMin);
        std::snprintf(line, sizeof line, "pad right %.4f %.4f", way.x * tilt, way.y * tilt);
        lines.emplace_back(whole * dt_, line);
        lines.emplace_back((whole + 1) * dt_, "pad right 0 0");
        Play(lines, 0.0);
    }
    // A drag on the look pad: the finger moves `pixelsX`, `pixelsY` over as many frames as it needs,
    // the look holding each report until the next.
    void DragTurn(float pixelsX, float pixelsY) {
        const glm::vec2 total(pixelsX, pixelsY);
        if (glm::length(total) < 1e-3F) {
            return;
        }
        const int frames = std::max(1, static_cast<int>(std::ceil(glm::length(total) / kDragStep)));
        const glm::vec2 step = total / static_cast<float>(frames);
        const glm::vec2 down = Screen() * kLookAt;
        // The finger moves once and is held still: each frame turns by the last movement.
        Play(
            {{0.0, Touch("down", down)}, {dt_, Touch("move", down + step)}, {(frames + 1) * dt_, "touch up"}},
            0.0);
    }

    // Measured once: the degrees of turn a unit of the device gives at the player's settings (a pixel
    // of mouse movement; a frame of the right stick at full tilt; a pixel of drag held a frame).
    float DegreesPerUnit() {
        if (degreesPerUnit_ <= 0.0F) {
            const float before = Yaw();
            float units = 100.0F;
            switch (device_) {
                case Device::KeyboardMouse:
                    Play({{0.0, "look 100 0"}}, 0.0);
                    break;
                case Device::Gamepad:
                    units = 4.0F;
                    Play({{0.0, "pad right 1 0"}, {4 * dt_, "pad right 0 0"}}, 0.0);
                    break;
                case Device::Touch: {
                    const glm::vec2 down = Screen() * kLookAt;
                    Play({{0.0, Touch("down", down)},
                          {dt_, Touch("move", down + glm::vec2(100.0F, 0.0F))},
                          {2 * dt_, "touch up"}},
                         0.0);
                    break;
                }
            }
            degreesPerUnit_ = std::abs(Wrap(Yaw() - before)) / units;
            if (degreesPerUnit_ <= 0.0F) {
                ADD_FAILURE() << DeviceName(device_) << " does not turn the view";
                degreesPerUnit_ = 0.1F;
            }
        }
        return degreesPerUnit_;
    }

    static float Wrap(float degrees) {
        while (degrees > 180.0F) {
            degrees -= 360.0F;
        }
        while (degrees < -180.0F) {
            degrees += 360.0F;
        }
        return degrees;
    }
    SessionFixture& game_;
    double dt_;
    bool sprinting_ = false;
    Device device_;
    float degreesPerUnit_ = 0.0F;
};

}  // namespace testing_support

#endif

#ifndef TESTS_SCENARIO_STORYWALKER_H
#define TESTS_SCENARIO_STORYWALKER_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputScript.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "tests/support/SessionFixture.h"

namespace testing_support {

// Plays the real game as a person at the keyboard would: every step is a short input script (turn the
// mouse, hold a key, press interact) fed through the game's own input path, written from where the
// player stands now, so a walk is corrected leg by leg as the building stands.
class StoryWalker {
public:
    explicit StoryWalker(SessionFixture& game, double dt = 0.05) : game_(game), dt_(dt) {}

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
            char look[64];
            std::snprintf(look, sizeof look, "look %.2f %.2f", dyaw / DegreesPerPixel(),
                          dpitch / DegreesPerPixel());
            Play({{0.0, look}}, 0.0);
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
            const double seconds = std::max(0.1, std::min(2.5, 0.85 * distance / kWalkSpeed));
            Play({{0.0, "move 0 1"}, {seconds, "move 0 0"}}, 0.15);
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
    // Looks at the point and presses interact.
    void Use(const glm::vec3& point) {
        LookAt(point);
        // The follow camera catches up with the view in a few tenths of a second.
        Play({{kCameraCatchUp, "interact"}}, 0.1);
    }

private:
    static constexpr float kWalkSpeed = 4.0F;
    static constexpr double kCameraCatchUp = 0.5;

    static float Wrap(float degrees) {
        while (degrees > 180.0F) {
            degrees -= 360.0F;
        }
        while (degrees < -180.0F) {
            degrees += 360.0F;
        }
        return degrees;
    }
    // Measured once: the degrees of turn one pixel of mouse movement gives at the player's settings.
    float DegreesPerPixel() {
        if (degreesPerPixel_ <= 0.0F) {
            const float before = Yaw();
            Play({{0.0, "look 100 0"}}, 0.0);
            degreesPerPixel_ = std::abs(Wrap(Yaw() - before)) / 100.0F;
            if (degreesPerPixel_ <= 0.0F) {
                ADD_FAILURE() << "the mouse does not turn the view";
                degreesPerPixel_ = 0.1F;
            }
        }
        return degreesPerPixel_;
    }

    SessionFixture& game_;
    double dt_;
    float degreesPerPixel_ = 0.0F;
};

}  // namespace testing_support

#endif

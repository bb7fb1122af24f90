#include "app/autoplay/AutoplayPilot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "app/autoplay/AutoplayGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/scene/Node.h"
#include "game/player/Player.h"

namespace app {
namespace {

using autoplay_geometry::Across;

// A corner counts as passed this near, across the floor.
constexpr float kCornerReach = 0.3F;
// How often the way is found again while walking, and how far the goal may move before it is at once.
constexpr double kRepathSeconds = 1.0;
constexpr float kGoalMoved = 0.5F;
// The most the view turns in one frame, and the share of what is left that a frame turns (the view
// answers within the frame, so a share below one settles without overshooting).
constexpr float kMaxTurnPerFrame = 40.0F;
constexpr float kTurnShare = 0.7F;
// Standing this long while meaning to walk is being held up: a sidestep for a while.
constexpr double kHeldUpSeconds = 1.5;
constexpr double kSidestepSeconds = 1.2;
constexpr float kStride = 0.3F;

float Wrap(float degrees) {
    while (degrees > 180.0F) {
        degrees -= 360.0F;
    }
    while (degrees < -180.0F) {
        degrees += 360.0F;
    }
    return degrees;
}

}  // namespace

AutoplayPilot::AutoplayPilot(engine::NavMesh& navigation, engine::World& world, AutoplayDevice::Kind device,
                             Feed feed)
    : navigation_(navigation), device_(device, world, std::move(feed)) {}

void AutoplayPilot::Begin(const game::Player& player, double now) {
    now_ = now;
    device_.Begin(&player, now);
    position_ = player.GetPosition();
    const glm::vec3 forward = player.GetTransform().Forward();
    yaw_ = glm::degrees(std::atan2(forward.x, forward.z));
    const engine::Node* camera = player.GetCameraRoot();
    eye_ = camera != nullptr ? camera->GetWorldPosition() : position_ + glm::vec3(0.0F, 1.6F, 0.0F);
    const glm::vec3 view = camera != nullptr ? camera->Forward() : forward;
    pitch_ = glm::degrees(std::asin(std::clamp(-view.y, -1.0F, 1.0F)));
    // What the last frame's look turned tells the turn of a unit.
    if (std::abs(lastLookX_) > 2.0F) {
        const float measured = Wrap(yaw_ - lastYaw_) / lastLookX_;
        if (measured > 1e-4F) {
            degreesPerPixel_ = degreesPerPixel_ > 0.0F ? 0.5F * (degreesPerPixel_ + measured) : measured;
        }
    }
    lastLookX_ = 0.0F;
    lastYaw_ = yaw_;
    // Standing still on purpose (aiming, reading) is not being held up.
    if (!steered_ || Across(position_, lastMovePosition_) > kStride) {
        lastMovePosition_ = position_;
        lastMoveTime_ = now;
    }
    move_ = glm::vec2(0.0F);
    look_ = glm::vec2(0.0F);
    sprint_ = false;
    steered_ = false;
}

void AutoplayPilot::End() {
    if (released_) {
        device_.Release();
        released_ = false;
    }
    device_.Move(move_, sprint_);
    lastLookX_ = device_.Look(look_).x;
}

bool AutoplayPilot::GoTo(const glm::vec3& point, float reach, bool sprint) {
    if (Across(position_, point) < reach) {
        return true;
    }
    if (!FollowPath(point, sprint)) {
        Creep(point);
    }
    return false;
}

bool AutoplayPilot::FollowPath(const glm::vec3& goal, bool sprint) {
    const bool stale =
        pathTime_ < 0.0 || now_ - pathTime_ > kRepathSeconds || Across(goal, pathGoal_) > kGoalMoved;
    if (stale) {
        path_ = navigation_.FindPath(position_, goal);
        if (path_.empty()) {
            // Off the mesh (a doorway's edge, a spot the mesh does not reach): from the nearest point.
            if (auto onMesh = navigation_.NearestPoint(goal, 2.5F)) {
                path_ = navigation_.FindPath(position_, *onMesh);
            }
        }
        corner_ = 0;
        pathGoal_ = goal;
        pathTime_ = now_;
    }
    while (corner_ < path_.size() && Across(position_, path_[corner_]) < kCornerReach) {
        ++corner_;
    }
    if (corner_ >= path_.size()) {
        return false;
    }
    const glm::vec3 to = path_[corner_] - position_;
    const glm::vec2 direction = glm::normalize(glm::vec2(to.x, to.z));
    // Looks where it goes, a little ahead at eye height.
    Face(glm::vec3(path_[corner_].x, eye_.y, path_[corner_].z), 180.0F);
    sprint_ = sprint;
    Steer(direction, 1.0F);
    return true;
}

void AutoplayPilot::Steer(glm::vec2 worldDirection, float speed) {
    steered_ = true;
    glm::vec2 way = worldDirection;
    if (StandingFor() > kHeldUpSeconds && now_ >= sidestepUntil_) {
        sidestepUntil_ = now_ + kSidestepSeconds;
        sidestepSign_ = -sidestepSign_;
        lastMoveTime_ = now_;
    }
    if (now_ < sidestepUntil_) {
        // Along the wall it leans on, back a little: out of the corner that holds it.
        way = glm::normalize(glm::vec2(-way.y, way.x) * sidestepSign_ - 0.3F * way);
    }
    const float yaw = glm::radians(yaw_);
    const glm::vec2 forward(std::sin(yaw), std::cos(yaw));
    const glm::vec2 right(std::cos(yaw), -std::sin(yaw));
    move_ = glm::vec2(glm::dot(way, right), glm::dot(way, forward)) * speed;
}

void AutoplayPilot::Creep(const glm::vec3& point) {
    const glm::vec3 to = point - position_;
    if (glm::length(glm::vec2(to.x, to.z)) < 1e-3F) {
        return;
    }
    Steer(glm::normalize(glm::vec2(to.x, to.z)), 0.6F);
}

void AutoplayPilot::Back(const glm::vec3& point) {
    const glm::vec3 from = position_ - point;
    if (glm::length(glm::vec2(from.x, from.z)) < 1e-3F) {
        return;
    }
    Steer(glm::normalize(glm::vec2(from.x, from.z)), 0.4F);
}

bool AutoplayPilot::Face(const glm::vec3& point, float tolerance) {
    const glm::vec3 to = point - eye_;
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    const float pitch = glm::degrees(std::atan2(-to.y, glm::length(glm::vec2(to.x, to.z))));
    const float dyaw = Wrap(yaw - yaw_);
    const float dpitch = pitch - pitch_;
    const float perPixel = degreesPerPixel_ > 0.0F ? degreesPerPixel_ : device_.GuessDegreesPerUnit();
    const float turnYaw = std::clamp(dyaw * kTurnShare, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    const float turnPitch = std::clamp(dpitch * kTurnShare, -kMaxTurnPerFrame, kMaxTurnPerFrame);
    look_ = glm::vec2(turnYaw, turnPitch) / perPixel;
    return std::abs(dyaw) < tolerance && std::abs(dpitch) < tolerance;
}

void AutoplayPilot::Halt() {
    move_ = glm::vec2(0.0F);
    steered_ = false;
}

void AutoplayPilot::Release() {
    released_ = true;
    path_.clear();
    pathTime_ = -1.0;
}

void AutoplayPilot::Press(std::string_view action) {
    device_.Press(action);
}

void AutoplayPilot::Slot(int number) {
    device_.Slot(number);
}

void AutoplayPilot::PressControl(const std::string& control) {
    device_.Control(control);
}

}  // namespace app

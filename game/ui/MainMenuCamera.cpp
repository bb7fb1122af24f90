/*
 * Moves the menu's camera along randomly chosen paths, fading the picture in at the start of each
 * and out at its end. Begin picks a path and starts two evaluators, one for the movement and one
 * for the fade; Tick advances both and calls Begin again when the fade reports its end.
 */
#include "game/ui/MainMenuCamera.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "game/ui/UI.h"

namespace game {

void MainMenuCamera::DescribeFields(engine::FieldVisitor& fields) {
    fields("canvas", canvas);
    fields("image", image);
    fields("cameraObject", cameraObject);
    fields("points", points);
    fields("_color", _color);
}

void MainMenuCamera::OnStart() {
    Begin();
}

void MainMenuCamera::SetFadeAlpha(float alpha) {
    if (image) {
        image->SetColor(glm::vec4(_color.r, _color.g, _color.b, alpha));
    }
}

void MainMenuCamera::Begin() {
    if (UI* ui = UI::GetInstance()) {
        ui->ShowMenu();
    }
    if (canvas) {
        canvas->SetActive(true);
    }
    // Covers the picture fully, so the jump to the next path's start isn't seen.
    SetFadeAlpha(1.0F);
    std::vector<const engine::Node*> paths;
    for (const engine::NodeRef& point : points) {
        // A path needs child 0 as its start and child 1 as its end; empty references and shorter
        // paths are left out, and further children are ignored.
        if (point && point->GetChildCount() >= 2) {
            paths.push_back(point.get());
        }
    }
    if (paths.empty()) {
        if (!warned_) {
            NS_LOG_WARN("menu camera: no path with a start and an end; the camera stays where it is");
            warned_ = true;
        }
        return;
    }
    // Counts within the usable paths, not within points: if only points 0 and 2 are usable, index
    // 1 means point 2.
    currentPath_ = GetWorld().GetRandom().Range(0, static_cast<int>(paths.size()));
    const engine::Node& path = *paths[static_cast<std::size_t>(currentPath_)];
    const engine::Node& start = path.GetChild(0);
    startPosition_ = start.GetWorldPosition();
    endPosition_ = path.GetChild(1).GetWorldPosition();
    if (cameraObject) {
        cameraObject->SetWorldPose(startPosition_, start.GetWorldRotation());
    }
    const float distance = glm::distance(startPosition_, endPosition_);
    // The distance serves as the duration, so a path of 10 units takes 10 seconds, whatever path
    // is chosen.
    transition_.Evaluate(0.0F, 1.0F, distance, -1);
    // Held to half the trip, so that both fades fit into a short one: over 1 unit, neither lasts
    // longer than 0.5 seconds.
    const float fade = std::min(kFadeSeconds, distance * 0.5F);
    appearance_.Stop();
    // Fade in, hold and fade out add up to the movement's duration: with a fade of 2 and a
    // distance of 10, they take 2 + 6 + 2 seconds.
    appearance_.Evaluate(1.0F, 0.0F, fade, 0)
        .AddStep(0.0F, 0.0F, std::max(0.0F, distance - 2.0F * fade), -1)
        .AddStep(0.0F, 1.0F, fade, 1);
}

void MainMenuCamera::Tick(float deltaTime) {
    if (appearance_.IsEvaluate()) {
        if (appearance_.Update(deltaTime)) {
            // Once Begin has started a new trip, the alpha set below already belongs to its fade.
            Begin();
        }
        SetFadeAlpha(appearance_.GetValue());
    }
    if (transition_.IsEvaluate()) {
        transition_.Update(deltaTime);
        const float t = std::clamp(transition_.GetValue(), 0.0F, 1.0F);
        if (cameraObject) {
            // Only the position changes on the way; the rotation stays as Begin took it from the
            // start point.
            cameraObject->SetWorldPosition(startPosition_ + (endPosition_ - startPosition_) * t);
        }
    }
}

void MainMenuCamera::Stop() {
    running_ = false;
    if (canvas) {
        canvas->SetActive(false);
    }
    if (cameraObject) {
        cameraObject->SetActive(false);
    }
}

void MainMenuCamera::Enable() {
    running_ = true;
    if (cameraObject) {
        cameraObject->SetActive(true);
    }
}

}  // namespace game

/*
 * Moves a chain of points along behind a ball and hands them to a line renderer; Reset gathers the
 * chain, UpdatePositions advances it, and both finish in Apply.
 */
#include "game/minigames/Trail.h"

#include <algorithm>

#include "engine/core/Smoothing.h"
#include "engine/render/LineRenderer.h"

namespace game {

Trail::Trail(engine::LineRenderer& lineRenderer)
    : lineRenderer_(lineRenderer),
      segments_(static_cast<std::size_t>(lineRenderer.GetPositionCount())),
      velocities_(segments_.size()) {}

void Trail::Reset(const glm::vec3& position) {
    std::fill(segments_.begin(), segments_.end(), position);
    std::fill(velocities_.begin(), velocities_.end(), glm::vec3(0.0F));
    Apply();
}

void Trail::UpdatePositions(const glm::vec3& position, float deltaTime) {
    if (segments_.empty()) {
        return;
    }
    segments_[0] = position;
    // Front to back matters: each point chases the place its predecessor has already taken this
    // frame, so the lag builds up along the line.
    for (std::size_t i = 1; i < segments_.size(); ++i) {
        segments_[i] =
            engine::SmoothDamp(segments_[i], segments_[i - 1], velocities_[i], kSmoothTime, deltaTime);
    }
    Apply();
}

void Trail::Apply() {
    // Point by point into the renderer's own list, which keeps its room from frame to frame.
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        lineRenderer_.SetPosition(static_cast<int>(i), segments_[i]);
    }
}

}  // namespace game

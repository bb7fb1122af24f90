#ifndef GAME_MINIGAMES_TRAIL_H
#define GAME_MINIGAMES_TRAIL_H

#include <vector>

#include <glm/glm.hpp>

namespace engine {
class LineRenderer;
}

namespace game {

// The line behind the lucky claw's ball: as many points as its line renderer had when the trail was
// made. The first point sits on the ball and every other one chases the point before it with a short
// critically damped spring, so the line bends behind a falling ball and shrinks onto one at rest.
class Trail {
public:
    static constexpr float kSmoothTime = 0.05F;

    explicit Trail(engine::LineRenderer& lineRenderer);

    // Every point on `position`, standing still.
    void Reset(const glm::vec3& position);
    // The head onto `position`, the rest one spring step after it; the line takes the points.
    void UpdatePositions(const glm::vec3& position, float deltaTime);

    const std::vector<glm::vec3>& GetSegments() const { return segments_; }

private:
    void Apply();

    engine::LineRenderer& lineRenderer_;
    std::vector<glm::vec3> segments_;
    std::vector<glm::vec3> velocities_;
};

}  // namespace game

#endif

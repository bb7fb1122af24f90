#ifndef GAME_TASKS_HINTPOINTER_H
#define GAME_TASKS_HINTPOINTER_H

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {
class Camera;
class Canvas;
class Node;
class RectTransform;
class UiImage;
}  // namespace engine

namespace game {

// One hint pointer: a picture on the hint canvas that sits over its target in the world while the
// player looks roughly toward it, pinned half-size 50 pixels inside the screen's edge when the target
// lies beyond it. The view test runs every physics step; the placing every frame while shown.
class HintPointer final : public engine::Component {
public:
    static constexpr float LOOKING_THRESHOLD = -0.4F;
    static constexpr float BORDER_SIZE = 50.0F;
    static constexpr float kEdgeFactor = 0.5F;
    static constexpr float kOffScreenX = -1000.0F;

    // Where a projected point (pixels from the bottom left, z the depth) puts the pointer on a screen of
    // that size, and at what size.
    struct Placement {
        glm::vec3 position{0.0F};
        float factor = 1.0F;
        bool isOnEdge = false;
    };
    static Placement Place(glm::vec3 projected, glm::vec2 screen);
    // The view measure: the camera's forward against the direction from the target to the camera; -1
    // looking straight at it, 1 straight away, 0 for a target at the camera.
    static float LookMeasure(glm::vec3 cameraPosition, glm::vec3 cameraForward, glm::vec3 targetPosition);

    void OnCreate() override;
    void OnPhysicsStep(float dt) override;
    void OnLateFrame(float dt) override;

    void SetTarget(engine::Node* node);
    // Not visible, active, transparent and off screen, aimed at the current player's camera.
    void Revoke();
    void Hide();
    void CheckVisibility();

    engine::Node* GetTarget() const { return target; }
    bool IsVisible() const { return isVisible; }
    bool IsOnEdge() const { return isOnEdge; }
    float GetDotProduct() const { return dotProduct; }
    float GetAlpha() const { return color.a; }
    const glm::vec3& GetScale() const { return scale; }
    // The pointer's place in screen pixels from the bottom left (z the depth).
    const glm::vec3& GetScreenPosition() const { return screenPosition_; }

private:
    void TakeCamera();
    void ApplyAlpha();
    void Project();

    engine::Node* target = nullptr;
    engine::Camera* _camera = nullptr;
    engine::Node* _transform = nullptr;
    engine::Node* _cameraTransform = nullptr;
    engine::UiImage* image = nullptr;
    glm::vec4 color{1.0F};
    glm::vec3 scale{1.0F};
    bool isOnEdge = false;
    bool isVisible = false;
    float dotProduct = 0.0F;

    engine::RectTransform* rect_ = nullptr;
    engine::Canvas* canvas_ = nullptr;
    glm::vec2 baseSize_{64.0F};
    glm::vec3 screenPosition_{kOffScreenX, 0.0F, 0.0F};
};

}  // namespace game

#endif

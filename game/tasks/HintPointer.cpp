/*
 * Keeps a picture over a world target, or at the screen's edge when the target projects outside
 * it. Physics steps run CheckVisibility, which switches the alpha by the angle between view and
 * target; late frames run Project while the pointer is visible, going from world to pixels,
 * through Place, to canvas units. Revoke must come before SetTarget, since it fetches the camera
 * and clears the old state.
 */
#include "game/tasks/HintPointer.h"

#include <cmath>

#include "engine/render/Camera.h"
#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/core/Game.h"
#include "game/player/Player.h"

namespace game {
namespace {

constexpr float kNearlyZero = 0.00001F;

// The search starts at the node itself and climbs through the parents, so the nearest canvas wins;
// null if there is none.
engine::Canvas* CanvasAbove(engine::Node& node) {
    for (engine::Node* at = &node; at != nullptr; at = at->GetParent()) {
        if (auto* canvas = at->GetComponent<engine::Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

}  // namespace

// Clamps x and y separately, so a corner can pin both. On a 1920 by 1080 screen the point (2000,
// 500) moves to (1870, 500) with factor 0.5, while x = 50 exactly is not yet on the edge. The
// depth in z passes through unchanged.
HintPointer::Placement HintPointer::Place(glm::vec3 projected, glm::vec2 screen) {
    Placement placement;
    placement.position = projected;
    if (projected.x < BORDER_SIZE) {
        placement.position.x = BORDER_SIZE;
        placement.isOnEdge = true;
    } else if (projected.x > screen.x - BORDER_SIZE) {
        placement.position.x = screen.x - BORDER_SIZE;
        placement.isOnEdge = true;
    }
    if (projected.y < BORDER_SIZE) {
        placement.position.y = BORDER_SIZE;
        placement.isOnEdge = true;
    } else if (projected.y > screen.y - BORDER_SIZE) {
        placement.position.y = screen.y - BORDER_SIZE;
        placement.isOnEdge = true;
    }
    placement.factor = placement.isOnEdge ? kEdgeFactor : 1.0F;
    return placement;
}

float HintPointer::LookMeasure(glm::vec3 cameraPosition, glm::vec3 cameraForward, glm::vec3 targetPosition) {
    glm::vec3 direction = cameraPosition - targetPosition;
    const float length = glm::length(direction);
    // A target at the camera gives no direction. The zero vector avoids dividing by zero and makes
    // the measure 0, which is above the threshold and so counts as out of view.
    direction = length > kNearlyZero ? direction / length : glm::vec3(0.0F);
    return glm::dot(cameraForward, direction);
}

void HintPointer::OnCreate() {
    _transform = &GetNode();
    image = GetNode().GetComponent<engine::UiImage>();
    rect_ = GetNode().GetComponent<engine::RectTransform>();
    canvas_ = CanvasAbove(GetNode());
    if (image != nullptr) {
        // Only the picture's tint is kept; its alpha is this class's own switch, 0 or 1.
        color = glm::vec4(glm::vec3(image->GetColor()), 1.0F);
    }
    if (rect_ != nullptr) {
        // Project works from this stored size each time, so the edge factor never piles up over
        // frames.
        baseSize_ = rect_->GetSizeDelta();
    }
    Revoke();
}

void HintPointer::TakeCamera() {
    // The player, and with it the camera, is made anew for every run, while pointers wait in the pool
    // from one run to the next: the camera is taken each time the pointer is.
    const Game* game = Game::GetInstance();
    const Player* player = game == nullptr ? nullptr : game->GetPlayer();
    // Without a player both camera pointers end up null, and CheckVisibility and Project then
    // return early.
    _cameraTransform = player == nullptr ? nullptr : player->GetCameraTransform();
    _camera = _cameraTransform == nullptr ? nullptr : _cameraTransform->GetComponent<engine::Camera>();
}

void HintPointer::Revoke() {
    TakeCamera();
    // CheckVisibility writes the alpha only when the flag changes, so flag and alpha have to be
    // reset together.
    isVisible = false;
    GetNode().SetActive(true);
    color.a = 0.0F;
    ApplyAlpha();
    screenPosition_ = {kOffScreenX, 0.0F, 0.0F};
    if (rect_ != nullptr) {
        rect_->SetAnchoredPosition({kOffScreenX, 0.0F});
    }
}

void HintPointer::Hide() {
    target = nullptr;
    GetNode().SetActive(false);
}

void HintPointer::SetTarget(engine::Node* node) {
    target = node;
    // Tested right away, so a target in view shows without waiting for the next physics step.
    CheckVisibility();
}

void HintPointer::ApplyAlpha() {
    if (image != nullptr) {
        image->SetColor(color);
    }
}

void HintPointer::CheckVisibility() {
    if (target == nullptr || _cameraTransform == nullptr) {
        return;
    }
    dotProduct = LookMeasure(_cameraTransform->GetWorldPosition(), _cameraTransform->Forward(),
                             target->GetWorldPosition());
    // The threshold of -0.4 is an angle of about 66 degrees between the view direction and the
    // target: closer shows the pointer, wider hides it. A measure of exactly -0.4 leaves it as it
    // was.
    if (isVisible && dotProduct > LOOKING_THRESHOLD) {
        isVisible = false;
        color.a = 0.0F;
        ApplyAlpha();
    } else if (!isVisible && dotProduct < LOOKING_THRESHOLD) {
        isVisible = true;
        color.a = 1.0F;
        ApplyAlpha();
    }
}

void HintPointer::OnPhysicsStep(float dt) {
    (void)dt;
    CheckVisibility();
}

void HintPointer::OnLateFrame(float dt) {
    (void)dt;
    if (isVisible) {
        Project();
    }
}

void HintPointer::Project() {
    if (target == nullptr || _camera == nullptr || canvas_ == nullptr) {
        return;
    }
    const glm::vec2 screen = canvas_->GetScreenSize();
    if (screen.x <= 0.0F || screen.y <= 0.0F) {
        return;
    }
    const glm::vec4 clip = _camera->GetProjectionMatrix(screen.x / screen.y) * _camera->GetViewMatrix() *
                           glm::vec4(target->GetWorldPosition(), 1.0F);
    // The division below needs a w that isn't zero; when it nearly is, the pointer keeps its last
    // place.
    if (std::abs(clip.w) < kNearlyZero) {
        return;
    }
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    // Maps -1..1 to 0..screen size: on a width of 1920, an ndc.x of 0.5 gives (0.25 + 0.5) * 1920
    // = 1440.
    const glm::vec3 projected{(ndc.x * 0.5F + 0.5F) * screen.x, (ndc.y * 0.5F + 0.5F) * screen.y, clip.w};
    const Placement placement = Place(projected, screen);
    isOnEdge = placement.isOnEdge;
    scale = {placement.factor, placement.factor, 1.0F};
    screenPosition_ = placement.position;
    GetNode().SetLocalScale(scale);
    if (rect_ != nullptr) {
        // The interface lays out in canvas units (y up from the bottom left), the pointer in pixels.
        const float units = canvas_->GetScaleFactor();
        rect_->SetAnchoredPosition(glm::vec2(placement.position) / units);
        rect_->SetSizeDelta(baseSize_ * placement.factor);
    }
}

}  // namespace game

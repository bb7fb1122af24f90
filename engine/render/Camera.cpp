/*
 * Turns a camera's content fields and its node's pose into the matrices and the layer mask used
 * for drawing. OnCreate resolves names once, so later edits to cullingMask or targetTexture do not
 * reach layerMask_ or target_. The matrices are computed afresh on each call.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {

void Camera::DescribeFields(FieldVisitor& fields) {
    fields("fieldOfView", fieldOfView);
    fields("nearClipPlane", nearClipPlane);
    fields("farClipPlane", farClipPlane);
    fields("orthographic", orthographic);
    fields("orthographicSize", orthographicSize);
    fields("depth", depth);
    fields("clearColor", clearColor);
    fields("clearColorBuffer", clearColorBuffer);
    fields("targetTexture", targetTexture);
    fields("targetWidth", targetWidth);
    fields("targetHeight", targetHeight);
    fields("cullingMask", cullingMask);
}

void Camera::OnCreate() {
    if (!cullingMask.empty()) {
        // Starts from no layers and adds one bit per known name: indices 0 and 3 give 9. Names
        // without an index from 0 to 31 are skipped.
        layerMask_ = 0;
        for (const std::string& name : cullingMask) {
            const int layer = GetWorld().LayerIndex(name);
            if (layer >= 0 && layer < 32) {
                layerMask_ |= 1U << layer;
            }
        }
    }
    Renderer* renderer = FindRenderer(*this);
    // A target that was already set is kept.
    if (renderer == nullptr || targetTexture.empty() || target_) {
        return;
    }
    target_ = renderer->GetResources().GetRenderTexture(targetTexture);
    if (targetWidth > 0 && targetHeight > 0) {
        target_->Resize(targetWidth, targetHeight);
    }
}

glm::mat4 Camera::GetProjectionMatrix(float aspect) const {
    // Keeps near above zero and far beyond near, so the projection never divides by zero: near 5
    // with far 2 gives far 5.001.
    const float nearPlane = std::max(nearClipPlane, 1e-4F);
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3F);
    if (orthographic) {
        // The aspect widens only x: size 5 at aspect 2 spans -10 to 10 across and -5 to 5 upwards.
        return glm::orthoLH_NO(-orthographicSize * aspect, orthographicSize * aspect, -orthographicSize,
                               orthographicSize, nearPlane, farPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(glm::clamp(fieldOfView, 1.0F, 179.0F)), aspect, nearPlane,
                                 farPlane);
}

glm::mat4 Camera::GetCameraToWorld() const {
    const Node& node = GetNode();
    return glm::translate(glm::mat4(1.0F), node.GetWorldPosition()) * glm::mat4_cast(node.GetWorldRotation());
}

glm::mat4 Camera::GetViewMatrix() const {
    return glm::inverse(GetCameraToWorld());
}

}  // namespace engine

#ifndef ENGINE_RENDER_CAMERA_H
#define ENGINE_RENDER_CAMERA_H

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/RenderScene.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"

namespace engine {

// A view into the world from its node, looking along the node's +z with +y up: perspective (vertical
// field of view in degrees) or orthographic (half height in units). With a target texture it draws into
// that render texture instead of the screen; materials show it as the texture "rt:<name>".
class Camera final : public Component {
public:
    void DescribeFields(FieldVisitor& fields) override;
    // Resolves the target texture (sized by targetWidth x targetHeight when given) and the layer mask.
    void OnCreate() override;
    // Joins the renderer's scene while active and enabled.
    void OnActivate() override { slot_.Join(*this, RenderRole::Camera); }
    void OnDeactivate() override { slot_.Leave(); }

    float fieldOfView = 60.0F;
    float nearClipPlane = 0.1F;
    float farClipPlane = 100.0F;
    bool orthographic = false;
    float orthographicSize = 5.0F;
    // Cameras of one kind (screen or texture) draw in increasing depth; later ones draw over earlier ones.
    int depth = 0;
    glm::vec4 clearColor{0.0F, 0.0F, 0.0F, 1.0F};
    // False: only depth is cleared, so the camera draws over what is there.
    bool clearColorBuffer = true;
    std::string targetTexture;
    int targetWidth = 0;
    int targetHeight = 0;
    // Layer names the camera draws; empty draws every layer.
    std::vector<std::string> cullingMask;

    const std::shared_ptr<RenderTexture>& GetTargetTexture() const { return target_; }
    // nullptr draws to the screen.
    void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }
    float GetFieldOfView() const { return fieldOfView; }

    glm::mat4 GetProjectionMatrix(float aspect) const;
    // World to view: the inverse of the node's pose (its scale left out).
    glm::mat4 GetViewMatrix() const;
    glm::mat4 GetCameraToWorld() const;
    bool SeesLayer(int layer) const { return layer < 0 || layer > 31 || (layerMask_ >> layer & 1U) != 0; }
    // Limits the camera to these layer indices.
    void SetLayerMask(std::uint32_t mask) { layerMask_ = mask; }

private:
    RenderSlot slot_;
    std::shared_ptr<RenderTexture> target_;
    std::uint32_t layerMask_ = 0xFFFFFFFFU;
};

}  // namespace engine

#endif

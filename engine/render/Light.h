#ifndef ENGINE_RENDER_LIGHT_H
#define ENGINE_RENDER_LIGHT_H

#include <glm/glm.hpp>
#include <string>

#include "engine/render/LightSelection.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

// A light at its node, of lightType "Point" (all round), "Spot" (a cone of spotAngle degrees along the node's
// +z) or "Directional" (along +z, everywhere). It shines while the component is enabled and its node active
// (SetEnabled is its switch). Intensity scales the colour; a point or spot light fades out to nothing at
// its range, falling off with the square of the distance.
//
// With `shadows` on, what stands between the light and a surface keeps the light off it: a spot light
// within its cone, a point light in the half below it (our point lamps hang under ceilings; what is above
// them stays lit). See ShadowMapSet.
class Light final : public Component {
public:
    void DescribeFields(FieldVisitor& fields) override;
    // Reads the type; an unknown one is a content error.
    void OnCreate() override;
    // Joins the renderer's scene while active and enabled.
    void OnActivate() override { slot_.Join(*this, RenderRole::Light); }
    void OnDeactivate() override { slot_.Leave(); }

    std::string lightType = "Point";
    glm::vec4 color{1.0F};
    float intensity = 1.0F;
    float range = 10.0F;
    float spotAngle = 30.0F;
    bool shadows = false;

    LightType GetType() const { return type_; }
    void SetType(LightType value) { type_ = value; }
    void SetIntensity(float value) { intensity = value; }
    float GetIntensity() const { return intensity; }

    // The light as the shaders get it, at the node's current pose (or at the pose `localToWorld` gives).
    LightData GetData() const { return GetData(GetNode().GetLocalToWorld()); }
    LightData GetData(const glm::mat4& localToWorld) const;

private:
    RenderSlot slot_;
    LightType type_ = LightType::Point;
};

}  // namespace engine

#endif

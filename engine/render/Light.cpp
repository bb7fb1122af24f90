/*
 * Turns the fields a light is described by into the plain LightData the shaders get. OnCreate
 * reads lightType once into type_ and GetData uses only type_, so after creation SetType changes
 * the kind and a new lightType string does not.
 */
#include "engine/render/Light.h"

#include <cmath>

#include "engine/content/ContentError.h"
#include "engine/scene/Node.h"

namespace engine {

void Light::DescribeFields(FieldVisitor& fields) {
    fields("lightType", lightType);
    fields("color", color);
    fields("intensity", intensity);
    fields("range", range);
    fields("spotAngle", spotAngle);
    fields("shadows", shadows);
}

void Light::OnCreate() {
    if (lightType == "Point") {
        type_ = LightType::Point;
    } else if (lightType == "Spot") {
        type_ = LightType::Spot;
    } else if (lightType == "Directional") {
        type_ = LightType::Directional;
    } else {
        throw ContentError(GetNode().GetSceneName(), GetNode().GetPath() + "/Light/lightType",
                           "unknown light type '" + lightType + "' (Point, Spot or Directional)");
    }
}

LightData Light::GetData(const glm::mat4& localToWorld) const {
    LightData data;
    data.type = type_;
    data.position = glm::vec3(localToWorld[3]);
    const glm::vec3 forward(localToWorld[2]);
    // A node scaled to 0 along z has no direction to normalize, so +z stands in.
    data.direction = glm::length(forward) > 1e-6F ? glm::normalize(forward) : glm::vec3(0.0F, 0.0F, 1.0F);
    data.color = glm::vec3(color) * intensity;
    data.range = range;
    // Half of the full angle: 30 gives cos 15 = 0.966.
    data.cosOuter = std::cos(glm::radians(glm::clamp(spotAngle, 1.0F, 179.0F) * 0.5F));
    data.shadows = shadows;
    return data;
}

}  // namespace engine

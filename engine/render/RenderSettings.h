#ifndef ENGINE_RENDER_RENDERSETTINGS_H
#define ENGINE_RENDER_RENDERSETTINGS_H

#include <glm/glm.hpp>

#include "engine/scene/Component.h"

namespace engine {

// The scene's ambient light and distance fog; the first active one in hierarchy order counts. Without
// one the renderer uses a faint ambient light and no fog.
class RenderSettings final : public Component {
public:
    void DescribeFields(FieldVisitor& fields) override {
        fields("ambientColor", ambientColor);
        fields("ambientIntensity", ambientIntensity);
        fields("fog", fog);
        fields("fogColor", fogColor);
        fields("fogStart", fogStart);
        fields("fogEnd", fogEnd);
    }

    glm::vec4 ambientColor{0.05F, 0.05F, 0.06F, 1.0F};
    float ambientIntensity = 1.0F;
    bool fog = true;
    glm::vec4 fogColor{0.01F, 0.01F, 0.015F, 1.0F};
    // Linear fog: none before fogStart units from the camera, all fog colour from fogEnd on.
    float fogStart = 4.0F;
    float fogEnd = 30.0F;
};

}  // namespace engine

#endif

#ifndef ENGINE_RENDER_RENDERSETTINGS_H
#define ENGINE_RENDER_RENDERSETTINGS_H

#include <glm/glm.hpp>

#include "engine/render/RenderScene.h"
#include "engine/scene/Component.h"

namespace engine {

// The scene's ambient light and distance fog; of the active ones, the one created first counts. Without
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
    // Joins the renderer's scene while active and enabled.
    void OnActivate() override { slot_.Join(*this, RenderRole::Settings); }
    void OnDeactivate() override { slot_.Leave(); }

    glm::vec4 ambientColor{0.05F, 0.05F, 0.06F, 1.0F};
    float ambientIntensity = 1.0F;
    bool fog = true;
    glm::vec4 fogColor{0.01F, 0.01F, 0.015F, 1.0F};
    // Linear fog: none before fogStart units from the camera, all fog colour from fogEnd on.
    float fogStart = 4.0F;
    float fogEnd = 30.0F;

private:
    RenderSlot slot_;
};

}  // namespace engine

#endif

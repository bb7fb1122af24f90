#ifndef ENGINE_RENDER_DRAWUNIFORMS_H
#define ENGINE_RENDER_DRAWUNIFORMS_H

#include <optional>
#include <string_view>

#include "engine/render/RenderDevice.h"
#include "engine/render/RendererFrame.h"

namespace engine {

// The uniforms of one draw: the engine's own (u_*), then the draw's property block, its material, and the
// global textures and matrices.
class DrawUniforms final : public UniformSource {
public:
    DrawUniforms(const Renderer::Frame& frame, const TextureMap& textures, const MatrixMap& matrices)
        : frame_(frame), textures_(textures), matrices_(matrices) {}

    const DrawRequest* request = nullptr;
    const Material* material = nullptr;
    const Texture* mainTexture = nullptr;  // what a blit copies or the interface samples
    glm::vec2 targetSize{1.0F};
    LightArrays lights;
    // In place of the camera's (a shadow map drawn from its light).
    const glm::mat4* viewProjection = nullptr;

    std::optional<UniformValue> Find(std::string_view name) const override;

private:
    std::optional<UniformValue> FromMaterial(std::string_view name, const MaterialValue& value) const;
    std::optional<UniformValue> Engine(std::string_view name) const;

    const Renderer::Frame& frame_;
    const TextureMap& textures_;
    const MatrixMap& matrices_;
};

}  // namespace engine

#endif

#ifndef ENGINE_RENDER_GLESRENDERDEVICE_H
#define ENGINE_RENDER_GLESRENDERDEVICE_H

#include <memory>

#include "engine/render/GlWindow.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// The OpenGL ES 3.0 device, drawing into the window's context. The context must be current on this
// thread from creation to destruction, and every resource it prepared must be gone before it is.
class GlesRenderDevice final : public RenderDevice {
public:
    explicit GlesRenderDevice(GlWindow& window);
    ~GlesRenderDevice() override;
    GlesRenderDevice(const GlesRenderDevice&) = delete;
    GlesRenderDevice& operator=(const GlesRenderDevice&) = delete;

    bool IsNull() const override { return false; }
    glm::ivec2 GetScreenSize() const override;
    void SetTarget(const RenderTexture& target) override;
    void Clear(bool color, bool depthStencil, const glm::vec4& colorValue) override;
    void PrepareShader(const Shader& shader) override;
    bool Draw(const DeviceDraw& draw) override;
    void Present(const RenderTexture& screen) override;
    std::optional<Image> ReadPixels(const RenderTexture& target) override;

    struct State;

private:
    GlWindow& window_;
    std::unique_ptr<State> state_;
};

}  // namespace engine

#endif

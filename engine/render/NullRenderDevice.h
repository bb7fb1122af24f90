#ifndef ENGINE_RENDER_NULLRENDERDEVICE_H
#define ENGINE_RENDER_NULLRENDERDEVICE_H

#include "engine/render/RenderDevice.h"

namespace engine {

// Draws nothing and makes no graphics call: the device of headless runs and tests. Every draw succeeds.
// On it the renderer takes only the decisions the rest of the program can see: the cameras' passes,
// their temporary textures and blits, and the interface's draw calls are the same as with a window;
// no object is culled, sorted or lit (see Renderer).
class NullRenderDevice final : public RenderDevice {
public:
    explicit NullRenderDevice(glm::ivec2 screenSize = {1280, 720}) : screenSize_(screenSize) {}

    bool IsNull() const override { return true; }
    glm::ivec2 GetScreenSize() const override { return screenSize_; }
    void SetTarget(const RenderTexture& target) override { (void)target; }
    void Clear(bool color, bool depthStencil, const glm::vec4& colorValue) override {
        (void)color;
        (void)depthStencil;
        (void)colorValue;
    }
    void PrepareShader(const Shader& shader) override { (void)shader; }
    void PrepareShaderLater(const std::shared_ptr<const Shader>& shader) override { (void)shader; }
    bool Draw(const DeviceDraw& draw) override {
        (void)draw;
        return true;
    }
    void Present(const RenderTexture& screen) override { (void)screen; }
    std::optional<Image> ReadPixels(const RenderTexture& target) override {
        (void)target;
        return std::nullopt;
    }

private:
    glm::ivec2 screenSize_;
};

}  // namespace engine

#endif

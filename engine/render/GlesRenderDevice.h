#ifndef ENGINE_RENDER_GLESRENDERDEVICE_H
#define ENGINE_RENDER_GLESRENDERDEVICE_H

#include <filesystem>
#include <memory>

#include "engine/render/GlWindow.h"
#include "engine/render/RenderDevice.h"

namespace engine {

// How the device came by its programs since it was made.
struct ProgramCounts {
    int compiled = 0;  // from their sources
    int loaded = 0;    // from binaries kept by an earlier run
    int stored = 0;    // binaries written for the next run
    int refused = 0;   // kept binaries the driver would not take (compiled again)
};

// The OpenGL ES 3.0 device, drawing into the window's context. The context must be current on this
// thread from creation to destruction, and every resource it prepared must be gone before it is.
//
// Shaders asked for later are compiled one program a frame, at the start of the frame after one was
// shown, and any of them at its first draw. Where the driver hands out program binaries and a folder is
// given, linked programs are kept there (see ProgramCache) and taken back on the next start.
class GlesRenderDevice final : public RenderDevice {
public:
    explicit GlesRenderDevice(GlWindow& window, std::filesystem::path programFolder = {});
    ~GlesRenderDevice() override;
    GlesRenderDevice(const GlesRenderDevice&) = delete;
    GlesRenderDevice& operator=(const GlesRenderDevice&) = delete;

    bool IsNull() const override { return false; }
    glm::ivec2 GetScreenSize() const override;
    void SetTarget(const RenderTexture& target) override;
    void Clear(bool color, bool depthStencil, const glm::vec4& colorValue) override;
    void PrepareShader(const Shader& shader) override;
    void PrepareShaderLater(const std::shared_ptr<const Shader>& shader) override;
    bool Draw(const DeviceDraw& draw) override;
    void Present(const RenderTexture& screen) override;
    std::optional<Image> ReadPixels(const RenderTexture& target) override;

    // Shaders asked for later and not yet compiled (nor drawn).
    int GetShadersWaiting() const;
    ProgramCounts GetProgramCounts() const;

    struct State;

private:
    GlWindow& window_;
    std::unique_ptr<State> state_;
};

}  // namespace engine

#endif

#ifndef ENGINE_RENDER_RENDERPASS_H
#define ENGINE_RENDER_RENDERPASS_H

#include <glm/glm.hpp>
#include <string_view>

#include "engine/render/CommandBuffer.h"
#include "engine/render/RenderTypes.h"

namespace engine {

class Camera;

// The camera being drawn, as passes see it.
struct CameraData {
    const Camera* camera = nullptr;
    glm::mat4 view{1.0F};
    glm::mat4 projection{1.0F};
    glm::mat4 cameraToWorld{1.0F};
    // The camera colour target's size and format, with its depth buffer.
    RenderTextureDescriptor cameraTargetDescriptor;
    bool isOffscreen = false;  // draws into a render texture rather than the screen
};

struct RenderingData {
    CameraData cameraData;
};

// Where passes get command buffers and run them. The renderer's context carries the commands out at
// once; tests record them.
class RenderContext {
public:
    virtual ~RenderContext() = default;
    // An empty command buffer labelled `label`, lent until ReleaseCommandBuffer.
    virtual CommandBuffer& GetCommandBuffer(std::string_view label) = 0;
    // Carries out the buffer's commands now, in order.
    virtual void ExecuteCommandBuffer(CommandBuffer& buffer) = 0;
    // Gives a buffer from GetCommandBuffer back.
    virtual void ReleaseCommandBuffer(CommandBuffer& buffer) = 0;
};

// A step the game adds to a camera's frame at its event.
class RenderPass {
public:
    virtual ~RenderPass() = default;

    RenderPassEvent renderPassEvent = RenderPassEvent::AfterRenderingOpaques;

    // Asks the camera for an input before the pass runs (the normals texture "_CameraNormalsTexture").
    void ConfigureInput(PassInput input) { input_ = input; }
    PassInput GetInput() const { return input_; }

    // Runs the pass for the camera of `data`.
    virtual void Execute(RenderContext& context, const RenderingData& data) = 0;
    // After the camera's frame: release what Execute allocated, into `buffer`, which the renderer runs.
    virtual void FrameCleanup(CommandBuffer& buffer) { (void)buffer; }

private:
    PassInput input_ = PassInput::None;
};

}  // namespace engine

#endif

#ifndef ENGINE_RENDER_CAMERARENDERER_H
#define ENGINE_RENDER_CAMERARENDERER_H

#include <vector>

#include "engine/render/RenderPass.h"

namespace engine {

// The frame of one camera as renderer features see it: they queue their passes here.
class CameraRenderer {
public:
    // Runs the pass in this camera's frame at the pass's event (passes of one event in queue order).
    void EnqueuePass(RenderPass& pass) { passes_.push_back(&pass); }
    const std::vector<RenderPass*>& GetQueuedPasses() const { return passes_; }
    void Reset() { passes_.clear(); }

    // The camera's colour target.
    RenderTargetIdentifier CameraColorTarget() const { return RenderTargetIdentifier::CameraTarget(); }

private:
    std::vector<RenderPass*> passes_;
};

}  // namespace engine

#endif

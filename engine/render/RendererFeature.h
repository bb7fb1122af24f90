#ifndef ENGINE_RENDER_RENDERERFEATURE_H
#define ENGINE_RENDER_RENDERERFEATURE_H

#include "engine/render/CameraRenderer.h"
#include "engine/render/RenderScene.h"
#include "engine/scene/Component.h"

namespace engine {

// A game-defined part of the render pipeline. Content places features on nodes; while a feature's
// component is active and its own `isActive` flag is set, the renderer asks it for passes for every
// camera, features in the order they were created.
class RendererFeature : public Component {
public:
    void DescribeFields(FieldVisitor& fields) override { fields("isActive", isActive); }
    // The pipeline creates the feature when its component is created.
    void OnCreate() override { Create(); }
    // Joins the renderer's scene while active and enabled.
    void OnActivate() final { slot_.Join(*this, RenderRole::Feature); }
    void OnDeactivate() final { slot_.Leave(); }

    // Builds the feature's passes from its settings; called at creation and again after a change.
    virtual void Create() = 0;
    // Queues the feature's passes on the camera's renderer for this frame.
    virtual void AddRenderPasses(CameraRenderer& renderer, const RenderingData& data) = 0;

    // The feature's switch in the pipeline.
    void SetActive(bool active) { isActive = active; }
    bool IsActive() const { return isActive; }

    bool isActive = true;

private:
    RenderSlot slot_;
};

}  // namespace engine

#endif

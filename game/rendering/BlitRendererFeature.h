#ifndef GAME_RENDERING_BLITRENDERERFEATURE_H
#define GAME_RENDERING_BLITRENDERERFEATURE_H

#include <memory>

#include "engine/render/RendererFeature.h"
#include "engine/scene/RenderResourceNames.h"
#include "game/rendering/BlitPass.h"
#include "game/rendering/BlitSettings.h"

namespace game {

// A full-screen pass the game adds to the render pipeline: every camera draws the settings' material over
// its picture (or between the images the settings name) at the settings' event. Its tag is its node's name.
class BlitRendererFeature final : public engine::RendererFeature, public engine::RenderResourceNames {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Turns the settings' content names into the event, material, targets and format (an unknown name is a
    // content error, as a missing material is), then Create.
    void OnCreate() override;

    // Clamps the pass index to the material's passes, makes the pass and settles the format.
    void Create() override;
    // Sets the pass up for the camera and queues it.
    void AddRenderPasses(engine::CameraRenderer& renderer, const engine::RenderingData& data) override;

    BlitSettings settings;
    std::unique_ptr<BlitPass> blitPass;
};

}  // namespace game

#endif

#ifndef GAME_RENDERING_BLITPASS_H
#define GAME_RENDERING_BLITPASS_H

#include <memory>
#include <string>

#include "engine/render/CameraRenderer.h"
#include "engine/render/RenderPass.h"
#include "game/rendering/BlitSettings.h"

namespace game {

// Draws the settings' material over a source image into a destination image. When source and destination
// are the same image, or both the camera colour, it goes through a temporary texture: source to the
// temporary with the material, then back to the destination without one.
class BlitPass final : public engine::RenderPass {
public:
    // Keeps `settings` by reference (the feature owns both), so later changes to them count.
    BlitPass(engine::RenderPassEvent event, const BlitSettings& settings, std::string tag);

    // Takes the camera's renderer for its colour target; asks for the normals input when the settings do.
    void Setup(engine::CameraRenderer& renderer);
    void Execute(engine::RenderContext& context, const engine::RenderingData& data) override;
    void FrameCleanup(engine::CommandBuffer& buffer) override;

    std::shared_ptr<engine::Material> blitMaterial;
    engine::FilterMode filterMode = engine::FilterMode::Point;
    const BlitSettings& settings;
    engine::RenderTargetIdentifier source;
    engine::RenderTargetIdentifier destination;
    engine::RenderTargetHandle m_TemporaryColorTexture;
    engine::RenderTargetHandle m_DestinationTexture;
    std::string m_ProfilerTag;

    // Whether the last Execute went through the temporary texture.
    bool UsedTemporaryTexture() const { return usedTemporary_; }

private:
    engine::RenderTargetIdentifier Resolve(Target type, const std::string& textureId,
                                           const std::shared_ptr<engine::RenderTexture>& texture) const;

    engine::CameraRenderer* renderer_ = nullptr;
    bool usedTemporary_ = false;
};

}  // namespace game

#endif

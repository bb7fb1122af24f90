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
//
// Full-screen passes cost as much as the lit scene on a software rasteriser, so two savings apply:
// - a material that gives the picture back unchanged (an effect at strength 0) is not drawn at all when
//   the pass would write its result back over its source; between two different images it is a plain
//   copy;
// - when the next pass of the same event is a blit pass over the camera colour too, this pass leaves its
//   result in its temporary texture and the next one draws from there straight into the camera colour:
//   two passes cost two full-screen draws instead of four, with the very same pixels.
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
    const engine::RenderTargetIdentifier& Resolve(Target type, const std::string& textureId,
                                                  const std::shared_ptr<engine::RenderTexture>& texture,
                                                  engine::RenderTargetHandle& named);
    // The blits of one frame into the command buffer, through the temporary texture when it is needed.
    void RecordBlits(engine::CommandBuffer& cmd, const engine::RenderTextureDescriptor& descriptor);
    // True when drawing the material changes nothing of the picture.
    bool PassesThrough() const { return blitMaterial && blitMaterial->PassesPictureThrough(); }
    bool BothCameraColor() const {
        return settings.srcType == Target::CameraColor && settings.dstType == Target::CameraColor;
    }
    // The blit pass that runs right after this one in the camera's frame and can take this one's result
    // from its temporary texture; nullptr when there is none.
    BlitPass* NextToHandOver() const;

    engine::CameraRenderer* renderer_ = nullptr;
    bool usedTemporary_ = false;
    // The image the previous pass left this camera's picture in, this frame; nullptr when none.
    const engine::RenderTargetIdentifier* handedOver_ = nullptr;
    engine::RenderTargetIdentifier cameraColor_;
    engine::RenderTargetIdentifier textureObject_;
    engine::RenderTargetHandle sourceTexture_;
};

}  // namespace game

#endif

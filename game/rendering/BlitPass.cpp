#include "game/rendering/BlitPass.h"

namespace game {

BlitPass::BlitPass(engine::RenderPassEvent event, const BlitSettings& blitSettings, std::string tag)
    : blitMaterial(blitSettings.blitMaterial), settings(blitSettings), m_ProfilerTag(std::move(tag)) {
    renderPassEvent = event;
    m_TemporaryColorTexture.Init("_TemporaryColorTexture");
    if (settings.dstType == Target::TextureID) {
        m_DestinationTexture.Init(settings.dstTextureId);
    }
}

void BlitPass::Setup(engine::CameraRenderer& renderer) {
    renderer_ = &renderer;
    if (settings.requireDepthNormals) {
        ConfigureInput(engine::PassInput::Normal);
    }
}

engine::RenderTargetIdentifier BlitPass::Resolve(
    Target type, const std::string& textureId, const std::shared_ptr<engine::RenderTexture>& texture) const {
    switch (type) {
        case Target::CameraColor:
            return renderer_ != nullptr ? renderer_->CameraColorTarget()
                                        : engine::RenderTargetIdentifier::CameraTarget();
        case Target::TextureID:
            return engine::RenderTargetIdentifier::Named(textureId);
        case Target::RenderTextureObject:
            return engine::RenderTargetIdentifier::Of(texture);
    }
    return {};
}

void BlitPass::Execute(engine::RenderContext& context, const engine::RenderingData& data) {
    engine::CommandBuffer& cmd = context.GetCommandBuffer(m_ProfilerTag);
    engine::RenderTextureDescriptor descriptor = data.cameraData.cameraTargetDescriptor;
    descriptor.depthBufferBits = 0;

    source = Resolve(settings.srcType, settings.srcTextureId, settings.srcTextureObject);
    destination = Resolve(settings.dstType, settings.dstTextureId, settings.dstTextureObject);

    if (settings.setInverseViewMatrix) {
        cmd.SetGlobalMatrix("_InverseView", data.cameraData.cameraToWorld);
    }
    if (settings.dstType == Target::TextureID) {
        if (settings.overrideGraphicsFormat) {
            descriptor.format = settings.graphicsFormat;
        }
        cmd.GetTemporaryRT(m_DestinationTexture.name, descriptor, filterMode);
    }

    const bool bothCamera =
        settings.srcType == Target::CameraColor && settings.dstType == Target::CameraColor;
    usedTemporary_ = source == destination || bothCamera;
    if (!usedTemporary_) {
        cmd.Blit(source, destination, blitMaterial, settings.blitMaterialPassIndex);
    } else {
        cmd.GetTemporaryRT(m_TemporaryColorTexture.name, descriptor, filterMode);
        cmd.Blit(source, m_TemporaryColorTexture.Identifier(), blitMaterial, settings.blitMaterialPassIndex);
        cmd.Blit(m_TemporaryColorTexture.Identifier(), destination);
    }

    context.ExecuteCommandBuffer(cmd);
    context.ReleaseCommandBuffer(cmd);
}

void BlitPass::FrameCleanup(engine::CommandBuffer& buffer) {
    if (settings.dstType == Target::TextureID) {
        buffer.ReleaseTemporaryRT(m_DestinationTexture.name);
    }
    if (usedTemporary_) {
        buffer.ReleaseTemporaryRT(m_TemporaryColorTexture.name);
        usedTemporary_ = false;
    }
}

}  // namespace game

/*
 * Records a full-screen blit and picks the cheapest route for it. Setup stores the camera's
 * renderer before Execute, which fixes source and destination, decides whether a temporary texture
 * is needed and leaves the blits to RecordBlits. Two passes cooperate through handedOver_: the
 * earlier one points the later one at its temporary texture, and the later one reads that in place
 * of its own source. FrameCleanup releases the textures and clears the per-frame state.
 */
#include "game/rendering/BlitPass.h"

#include <utility>

namespace game {

// Event and material are copied here, so changing either in the settings later needs a new pass,
// while the remaining settings are read through the reference at each Execute.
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

// Returns a reference to storage that a later call may overwrite: RenderTextureObject and None
// share textureObject_. Execute therefore copies the source before it resolves the destination.
const engine::RenderTargetIdentifier& BlitPass::Resolve(Target type, const std::string& textureId,
                                                        const std::shared_ptr<engine::RenderTexture>& texture,
                                                        engine::RenderTargetHandle& named) {
    switch (type) {
        case Target::CameraColor:
            cameraColor_ = renderer_ != nullptr ? renderer_->CameraColorTarget()
                                                : engine::RenderTargetIdentifier::CameraTarget();
            return cameraColor_;
        case Target::TextureID:
            // The handle keeps its identifier, so a frame builds no name.
            if (named.name != textureId) {
                named.Init(textureId);
            }
            return named.Identifier();
        case Target::RenderTextureObject:
            textureObject_ = engine::RenderTargetIdentifier::Of(texture);
            return textureObject_;
        case Target::None:
            textureObject_ = engine::RenderTargetIdentifier();
            return textureObject_;
    }
    return cameraColor_;
}

BlitPass* BlitPass::NextToHandOver() const {
    if (renderer_ == nullptr || !BothCameraColor()) {
        return nullptr;
    }
    // Only passes queued after this one count, and the first with the same event decides: for A,
    // B, C of one event, A looks at B alone, even if C would fit.
    bool seenSelf = false;
    for (engine::RenderPass* pass : renderer_->GetQueuedPasses()) {
        if (pass == this) {
            seenSelf = true;
        } else if (seenSelf && pass->renderPassEvent == renderPassEvent) {
            // Passes of one event run in queue order, with nothing drawn between them: this one is next.
            auto* next = dynamic_cast<BlitPass*>(pass);
            // A next pass that changes nothing is refused, as it would have to copy the picture
            // back anyway.
            const bool takes = next != nullptr && next->BothCameraColor() && !next->PassesThrough();
            return takes ? next : nullptr;
        }
    }
    return nullptr;
}

void BlitPass::Execute(engine::RenderContext& context, const engine::RenderingData& data) {
    // Taken and cleared in one step, so a handed-over image serves a single Execute.
    const engine::RenderTargetIdentifier* handedOver = std::exchange(handedOver_, nullptr);
    source = handedOver != nullptr ? *handedOver
                                   : Resolve(settings.srcType, settings.srcTextureId,
                                             settings.srcTextureObject, sourceTexture_);
    destination =
        Resolve(settings.dstType, settings.dstTextureId, settings.dstTextureObject, m_DestinationTexture);
    if (settings.srcType == Target::None && handedOver == nullptr) {
        // Drawn over the destination as it is: one full-screen draw, none at all when it would change
        // nothing.
        usedTemporary_ = false;
        if (!PassesThrough()) {
            engine::CommandBuffer& cmd = context.GetCommandBuffer(m_ProfilerTag);
            cmd.DrawOver(destination, blitMaterial, settings.blitMaterialPassIndex);
            context.ExecuteCommandBuffer(cmd);
            context.ReleaseCommandBuffer(cmd);
        }
        return;
    }
    // A handed-over picture already lies in another texture, so it can be drawn straight to the
    // camera colour; otherwise one image would be read and written in the same draw.
    usedTemporary_ = handedOver == nullptr && (source == destination || BothCameraColor());
    // Written back over its own source, a picture that passes through unchanged needs no blit at all. A
    // named destination is still allocated, as other passes may read it.
    const bool leftOut = usedTemporary_ && PassesThrough() && settings.dstType != Target::TextureID;
    if (leftOut) {
        usedTemporary_ = false;
        // The matrix is a global that other shaders may read, so it is still set when the blits
        // are left out.
        if (!settings.setInverseViewMatrix) {
            return;
        }
    }

    engine::CommandBuffer& cmd = context.GetCommandBuffer(m_ProfilerTag);
    engine::RenderTextureDescriptor descriptor = data.cameraData.cameraTargetDescriptor;
    descriptor.depthBufferBits = 0;
    if (settings.setInverseViewMatrix) {
        cmd.SetGlobalMatrix("_InverseView", data.cameraData.cameraToWorld);
    }
    if (!leftOut) {
        if (settings.dstType == Target::TextureID) {
            if (settings.overrideGraphicsFormat) {
                // RecordBlits gets this same descriptor, so the override also sets the format of
                // the temporary texture.
                descriptor.format = settings.graphicsFormat;
            }
            cmd.GetTemporaryRT(m_DestinationTexture.name, descriptor, filterMode);
        }
        RecordBlits(cmd, descriptor);
    }
    context.ExecuteCommandBuffer(cmd);
    context.ReleaseCommandBuffer(cmd);
}

void BlitPass::RecordBlits(engine::CommandBuffer& cmd, const engine::RenderTextureDescriptor& descriptor) {
    // Between two images, a picture that passes through unchanged is copied rather than drawn.
    static const std::shared_ptr<engine::Material> kCopy;
    const bool copy = PassesThrough();
    const std::shared_ptr<engine::Material>& material = copy ? kCopy : blitMaterial;
    const int passIndex = copy ? 0 : settings.blitMaterialPassIndex;
    if (!usedTemporary_) {
        cmd.Blit(source, destination, material, passIndex);
        return;
    }
    cmd.GetTemporaryRT(m_TemporaryColorTexture.name, descriptor, filterMode);
    cmd.Blit(source, m_TemporaryColorTexture.Identifier(), material, passIndex);
    if (BlitPass* next = NextToHandOver()) {
        // The pointer leads to this pass's own handle, so usedTemporary_ stays true and the
        // texture is kept until FrameCleanup.
        next->handedOver_ = &m_TemporaryColorTexture.Identifier();
    } else {
        // No material here: it was applied on the way to the temporary texture and would take
        // effect twice.
        cmd.Blit(m_TemporaryColorTexture.Identifier(), destination);
    }
}

void BlitPass::FrameCleanup(engine::CommandBuffer& buffer) {
    // Drops a pointer into another pass that would otherwise reach the next frame if Execute did
    // not run.
    handedOver_ = nullptr;
    if (settings.dstType == Target::TextureID) {
        buffer.ReleaseTemporaryRT(m_DestinationTexture.name);
    }
    if (usedTemporary_) {
        buffer.ReleaseTemporaryRT(m_TemporaryColorTexture.name);
        usedTemporary_ = false;
    }
}

}  // namespace game

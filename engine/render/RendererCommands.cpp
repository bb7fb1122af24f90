// The renderer's command buffers carried out: temporary textures, global matrices and blits.
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/DrawUniforms.h"
#include "engine/render/RendererFrame.h"

namespace engine {
namespace {

// Temporary textures kept at most; past it, textures are reused within a frame.
constexpr std::size_t kPoolLimit = 16;

// The texture an identifier names this frame; nullptr when there is none.
std::shared_ptr<Texture> ResolveTarget(const RenderTargetIdentifier& id,
                                       const std::shared_ptr<RenderTexture>& cameraTarget,
                                       const TextureMap& named) {
    // A shared pointer is returned rather than a raw one, so the caller keeps the texture alive
    // for as long as it holds the result.
    switch (id.GetKind()) {
        case RenderTargetIdentifier::Kind::None:
            return nullptr;
        case RenderTargetIdentifier::Kind::CameraTarget:
            return cameraTarget;
        case RenderTargetIdentifier::Kind::Named: {
            // Only names held at this moment resolve. ReleaseTemporary takes the entry out of the
            // map, so a blit that names a temporary after its release finds nothing and is
            // reported.
            auto found = named.find(id.GetName());
            return found == named.end() ? nullptr : found->second;
        }
        case RenderTargetIdentifier::Kind::Texture:
            return id.GetTexture();
    }
    return nullptr;
}

std::string DescribeTarget(const RenderTargetIdentifier& id) {
    switch (id.GetKind()) {
        case RenderTargetIdentifier::Kind::None:
            return "nothing";
        case RenderTargetIdentifier::Kind::CameraTarget:
            return "the camera target";
        case RenderTargetIdentifier::Kind::Named:
            return "'" + id.GetName() + "'";
        case RenderTargetIdentifier::Kind::Texture:
            return "render texture '" + id.GetTexture()->GetName() + "'";
    }
    return "?";
}

}  // namespace

// Commands run in the order they were recorded, and later ones rely on earlier ones: a temporary
// must be requested before a blit can name it, and a matrix must be set before the blit whose
// shader reads it.
void Renderer::ExecuteCommands(Frame& frame, const CommandBuffer& buffer) {
    for (const CommandBuffer::Command& command : buffer.GetCommands()) {
        if (const auto* get = std::get_if<CommandBuffer::GetTemporaryCommand>(&command)) {
            GetTemporary(frame, *get);
        } else if (const auto* release = std::get_if<CommandBuffer::ReleaseTemporaryCommand>(&command)) {
            ReleaseTemporary(frame, release->name);
        } else if (const auto* matrix = std::get_if<CommandBuffer::SetGlobalMatrixCommand>(&command)) {
            // Setting a name again replaces its matrix. DrawFullScreen hands the whole map to its
            // uniforms, so each later draw sees the newest value.
            globalMatrices_[matrix->name] = matrix->value;
        } else if (const auto* blit = std::get_if<CommandBuffer::BlitCommand>(&command)) {
            Blit(frame, buffer.GetLabel(), *blit);
        }
    }
}

void Renderer::GetTemporary(Frame& frame, const CommandBuffer::GetTemporaryCommand& command) {
    // A name holds one temporary texture at a time; asking again for a held name gives the old one back.
    ReleaseTemporary(frame, command.name);
    RenderTextureDescriptor descriptor = command.descriptor;
    // Settled before the pool is searched, so a request without a format and one that spells out
    // the default share the same pooled textures.
    if (descriptor.format == GraphicsFormat::None) {
        descriptor.format = kDefaultLdrFormat;
    }
    // A reference into pool_, good only until the pool grows again; nothing below may take another
    // target while it is in use.
    PooledTarget& chosen = TakePooledTarget(descriptor, command.name);
    chosen.inUse = true;
    // The stamp outlives the release, which is how TakePooledTarget knows later in the frame that
    // this texture was already drawn with.
    chosen.lastUsed = frameCount_;
    if (chosen.texture->GetFilter() != command.filter) {
        chosen.texture->SetFilter(command.filter);
    }
    auto held = globalTextures_.find(command.name);
    if (held == globalTextures_.end()) {
        held = InsertGlobalTexture(command.name);
    }
    held->second = chosen.texture;
    // The key's address serves as the record. Map entries do not move when others come or go, so
    // it stays good until ReleaseTemporary removes this one.
    frame.temporaries.push_back(&held->first);
}

Renderer::TextureMap::iterator Renderer::InsertGlobalTexture(const std::string& name) {
    const auto spare =
        std::find_if(spareTextureNodes_.begin(), spareTextureNodes_.end(),
                     [&name](const TextureMap::node_type& node) { return node.key() == name; });
    if (spare == spareTextureNodes_.end()) {
        return globalTextures_.emplace(name, nullptr).first;
    }
    // The name must not be in the map yet, which GetTemporary checks first; otherwise the
    // insertion would fail and hand the node back. Moving the node out leaves an empty handle in
    // the list, hence the erase after it.
    auto inserted = globalTextures_.insert(std::move(*spare));
    spareTextureNodes_.erase(spare);
    return inserted.position;
}

Renderer::PooledTarget& Renderer::TakePooledTarget(const RenderTextureDescriptor& descriptor,
                                                   const std::string& name) {
    // Prefer a texture this frame has not drawn with yet: reusing one a pass just wrote and read makes
    // the rasteriser wait for that pass to finish.
    PooledTarget* chosen = nullptr;
    // The first free match is taken, then given up only for one not used this frame. In frame 10,
    // with free matches last used in 10, 9 and 8, the first is replaced by the second, and the
    // third changes nothing.
    for (PooledTarget& entry : pool_) {
        if (!entry.inUse && entry.texture->GetDescriptor() == descriptor &&
            (chosen == nullptr || (chosen->lastUsed == frameCount_ && entry.lastUsed != frameCount_))) {
            chosen = &entry;
        }
    }
    // Here the best match was already used this frame. With 15 textures in the pool a sixteenth is
    // made instead; with 16 the used one is handed out again.
    if (chosen != nullptr && chosen->lastUsed == frameCount_ && pool_.size() < kPoolLimit) {
        chosen = nullptr;
    }
    // Also reached when nothing free matches the descriptor, and then the pool grows whatever its
    // size, since there is no texture to fall back on.
    if (chosen == nullptr) {
        pool_.push_back({std::make_shared<RenderTexture>("temporary " + name, descriptor), false, 0});
        chosen = &pool_.back();
    }
    return *chosen;
}

void Renderer::ReleaseTemporary(Frame& frame, const std::string& name) {
    auto found = globalTextures_.find(name);
    // An unknown name is no fault: GetTemporary releases every name before taking it, held or not.
    if (found == globalTextures_.end()) {
        return;
    }
    // The pool entry is found by its texture, not by name, because a pooled texture serves
    // different names over time. It stays in the pool and is merely marked free.
    for (PooledTarget& entry : pool_) {
        if (entry.texture == found->second) {
            entry.inUse = false;
        }
    }
    // Done before the entry leaves the map, as the list points at the map's own keys.
    std::erase_if(frame.temporaries, [&name](const std::string* held) { return *held == name; });
    // The entry's node is kept for the next temporary of that name, which comes every frame.
    auto node = globalTextures_.extract(found);
    // Drops this reference to the texture, so a spare node does not keep it alive once the pool
    // lets it go.
    node.mapped().reset();
    spareTextureNodes_.push_back(std::move(node));
}

void Renderer::Blit(Frame& frame, const std::string& label, const CommandBuffer::BlitCommand& blit) {
    const std::shared_ptr<Texture> source = ResolveTarget(blit.source, frame.target, globalTextures_);
    // The cast turns a plain texture into nullptr, so a destination that cannot be drawn to is
    // refused in the same way as one that does not exist.
    const auto destination = std::dynamic_pointer_cast<RenderTexture>(
        ResolveTarget(blit.destination, frame.target, globalTextures_));
    // No source with a material: the material blends over the destination as it is.
    const bool over = blit.source.GetKind() == RenderTargetIdentifier::Kind::None && blit.material;
    // Said only when something is wrong: a blit that works builds no text.
    const auto where = [&label] { return "pass '" + label + "'"; };
    if ((!source && !over) || !destination) {
        ReportOnce(where() + ": cannot blit " + DescribeTarget(blit.source) + " to " +
                   DescribeTarget(blit.destination) + ": " + (!source ? "the source" : "the destination") +
                   " does not exist this frame");
        return;
    }
    // A draw cannot dependably read the texture it is writing. Both names may differ and still
    // lead to one texture, so the resolved pointers are compared.
    if (source == destination) {
        ReportOnce(where() + ": cannot blit " + DescribeTarget(blit.source) + " onto itself");
        return;
    }
    const Material& material = blit.material ? *blit.material : CopyMaterial();
    const Shader* shader = material.GetShader();
    if (shader == nullptr) {
        return;
    }
    int first = blit.pass;
    int last = blit.pass;
    // A negative pass means all of them. For a shader with three passes, -1 draws 0 to 2, 1 draws
    // only pass 1, and 3 is reported and skipped.
    if (blit.pass < 0) {
        first = 0;
        last = shader->GetPassCount() - 1;
    } else if (blit.pass >= shader->GetPassCount()) {
        ReportOnce(where() + ": material '" + material.GetName() + "' has no pass " +
                   std::to_string(blit.pass));
        return;
    }
    DrawFullScreen(frame, material, source.get(), *destination, first, last);
    // Counts one blit however many passes it took; DrawFullScreen counts those as draw calls.
    ++stats_.blits;
}

const Material& Renderer::CopyMaterial() {
    // Made at the first blit that needs it, then kept for later ones.
    if (!copyMaterial_) {
        copyMaterial_ = resources_->CreateMaterial("Blit", "blit copy");
    }
    return *copyMaterial_;
}

void Renderer::DrawFullScreen(Frame& frame, const Material& material, const Texture* source,
                              const RenderTexture& destination, int firstPass, int lastPass) {
    // The device stays on this target afterwards; nothing here puts the earlier one back.
    device_->SetTarget(destination);
    DrawUniforms uniforms(frame, globalTextures_, globalMatrices_);
    uniforms.material = &material;
    uniforms.mainTexture = source;
    uniforms.targetSize = {destination.GetWidth(), destination.GetHeight()};
    // Both ends are included, so a shader without passes, asked for 0 to -1, draws nothing. The
    // passes share one set of uniforms, and a draw counts only when the device says it was made.
    for (int pass = firstPass; pass <= lastPass; ++pass) {
        if (device_->Draw({nullptr, material.GetShader(), pass, &uniforms})) {
            ++stats_.drawCalls;
        }
    }
}

void Renderer::ReportOnce(const std::string& message) {
    // The whole text is compared, so the same fault under another pass label is logged once more.
    if (std::find(reported_.begin(), reported_.end(), message) == reported_.end()) {
        reported_.push_back(message);
        NS_LOG_ERROR(message);
    }
}

}  // namespace engine

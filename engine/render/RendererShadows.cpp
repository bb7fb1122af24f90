// The renderer's shadow maps: what moved, and the depth from each shadowed light where it changed.
#include <algorithm>

#include "engine/render/DrawUniforms.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFrame.h"

namespace engine {
namespace {

// The columns' lengths are the scales along the three axes. Scales of 1, 3 and 2 give 3, so a
// sphere grown by it still encloses an unevenly scaled object.
float MaxScaleOf(const glm::mat4& m) {
    return std::max(
        {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

}  // namespace

void Renderer::SetShadowQuality(int level) {
    shadowQuality_ = std::clamp(level, 0, 2);
    if (shadowQuality_ == 0) {
        shadowMaps_.Clear();  // their textures go with them
    }
}

void Renderer::TrackCaster(Frame& frame, const RenderScene::Member& member, const glm::mat4& matrix) {
    // Added before any early return, so that casters keeps one entry for each renderable and
    // DrawShadowMap can use the same index for both.
    ShadowCaster& caster = frame.casters.emplace_back();
    if (shadowQuality_ == 0) {
        return;
    }
    // Must come before IsMoving, which would otherwise judge by the previous frame's matrix.
    member.motion.Track(matrix, frame.time, static_cast<std::uint64_t>(frameCount_));
    const std::optional<Renderable::Bounds> bounds = member.renderable->GetShadowBounds();
    // An object in motion is left out of the maps until it rests, as is one without shadow bounds;
    // its entry keeps the default values.
    if (!bounds || member.motion.IsMoving(frame.time)) {
        return;
    }
    caster.id = member.renderable;
    caster.casts = true;
    caster.center = glm::vec3(matrix * glm::vec4(bounds->center, 1.0F));
    // A radius of 0.5 under a largest scale of 3 becomes 1.5.
    caster.radius = bounds->radius * MaxScaleOf(matrix);
    caster.lastMove = member.motion.lastMove;
}

void Renderer::DrawShadowMaps(Frame& frame) {
    if (shadowQuality_ == 0 || frame.lights.empty()) {
        return;
    }
    const int size = shadowQuality_ >= 2 ? kShadowMapSizeHigh : kShadowMapSizeLow;
    // Needs the lights and casters of this frame already gathered; the loop below goes by the
    // marks on the maps.
    shadowMaps_.Plan(frame.lights, frame.lightOwners, frame.casters, size);
    for (ShadowMapSet::Map& map : shadowMaps_.GetMaps()) {
        // A map in use that is not dirty keeps the depth drawn in an earlier frame.
        if (!map.used || !map.dirty) {
            continue;
        }
        if (!map.depth) {
            RenderTextureDescriptor descriptor;
            descriptor.width = descriptor.height = size;
            descriptor.format = GraphicsFormat::Depth16;
            descriptor.depthBufferBits = 0;
            map.depth = std::make_shared<RenderTexture>("shadow map", descriptor);
        }
        // Brings a map kept from another quality level to the current size, 256 or 512.
        map.depth->Resize(size, size);
        // Low: one texel a lookup (hard edges, a quarter of the rasteriser's work); high: the four
        // nearest, weighted, in each of its four lookups.
        const FilterMode filter = shadowQuality_ >= 2 ? FilterMode::Bilinear : FilterMode::Point;
        if (map.depth->GetFilter() != filter) {
            map.depth->SetFilter(filter);
        }
        DrawShadowMap(frame, map);
        ++stats_.shadowMaps;
    }
}

void Renderer::DrawShadowMap(Frame& frame, ShadowMapSet::Map& map) {
    if (!shadowMaterial_) {
        shadowMaterial_ = resources_->CreateMaterial("ShadowDepth", "shadow maps");
    }
    const Shader* shader = shadowMaterial_->GetShader();
    device_->SetTarget(*map.depth);
    // Cleared before the shader is checked, so without a shader the map ends up empty instead of
    // showing old depth.
    device_->Clear(false, true, glm::vec4(0.0F));
    if (shader == nullptr) {
        return;
    }
    ViewInfo view;
    view.position = map.light.position;
    view.viewProjection = map.viewProjection;
    DrawUniforms uniforms(frame, globalTextures_, globalMatrices_);
    uniforms.material = shadowMaterial_.get();
    uniforms.viewProjection = &map.viewProjection;
    // One number fills both sides, as the map is square.
    uniforms.targetSize = glm::vec2(static_cast<float>(map.depth->GetWidth()));
    DrawList& draws = frame.shadowDraws;
    for (std::size_t i = 0; i < frame.renderables.size(); ++i) {
        if (!map.Sees(frame.casters[i])) {
            continue;
        }
        // The list is shared by all objects and maps. Without this, the search below would find
        // the previous object's request first.
        draws.Clear();
        frame.renderables[i]->CollectDraws(view, frame.renderableMatrices[i], draws);
        // One draw a mesh: every opaque material of it draws the same depth.
        const auto opaque = std::find_if(
            draws.GetRequests().begin(), draws.GetRequests().end(),
            [](const DrawRequest& request) { return IsOpaqueQueue(request.material->GetRenderQueue()); });
        // An object with only transparent materials casts no shadow.
        if (opaque == draws.GetRequests().end()) {
            continue;
        }
        // Points into the shared list, so it holds only until the next Clear; the other uniforms
        // stay the same for the whole map.
        uniforms.request = &*opaque;
        if (device_->Draw({opaque->mesh, shader, 0, &uniforms})) {
            ++stats_.shadowDrawCalls;
        }
    }
}

}  // namespace engine

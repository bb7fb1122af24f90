/*
 * Turns a feature's content settings into a working blit pass and queues it for cameras. OnCreate
 * parses the names and fetches the resources first, then Create builds the pass from the results;
 * AddRenderPasses reuses that one pass, setting it up anew for the camera it is given. The pass
 * reads this object's settings by reference, so the feature must outlive it.
 */
#include "game/rendering/BlitRendererFeature.h"

#include <algorithm>

#include "engine/content/ContentError.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace game {
namespace {

template <typename T>
T Require(std::optional<T> value, const engine::Component& owner, const char* field, const std::string& given,
          const char* expected) {
    // A failed parse stops the creation with the scene, node path and field in the error, so a
    // misspelt name is found where it was written.
    if (!value) {
        const engine::Node& node = owner.GetNode();
        throw engine::ContentError(node.GetSceneName(),
                                   node.GetPath() + "/BlitRendererFeature/settings/" + field,
                                   "unknown value '" + given + "' (" + expected + ")");
    }
    return *value;
}

}  // namespace

void BlitRendererFeature::DescribeFields(engine::FieldVisitor& fields) {
    engine::RendererFeature::DescribeFields(fields);
    fields("settings", settings);
}

void BlitRendererFeature::ListRenderResources(List& list) const {
    if (!settings.names.blitMaterial.empty()) {
        list.Add(engine::RenderResourceKind::Material, "settings/blitMaterial", settings.names.blitMaterial);
    }
}

void BlitRendererFeature::OnCreate() {
    const BlitSettings::Names& names = settings.names;
    settings.Event = Require(engine::ParseRenderPassEvent(names.event), *this, "Event", names.event,
                             "a pass event such as AfterRenderingTransparents");
    settings.srcType = Require(ParseTarget(names.srcType), *this, "srcType", names.srcType,
                               "CameraColor, TextureID, RenderTextureObject or None");
    settings.dstType = Require(ParseDestination(names.dstType), *this, "dstType", names.dstType,
                               "CameraColor, TextureID or RenderTextureObject");
    settings.graphicsFormat =
        Require(engine::ParseGraphicsFormat(names.graphicsFormat), *this, "graphicsFormat",
                names.graphicsFormat, "None, R8G8B8A8_UNorm or R16G16B16A16_SFloat");
    // Without a renderer the material and textures stay as they are, yet Create still makes the
    // pass.
    if (engine::Renderer* renderer = engine::FindRenderer(*this)) {
        engine::RenderResources& resources = renderer->GetResources();
        if (!names.blitMaterial.empty()) {
            settings.blitMaterial =
                resources.GetMaterial(names.blitMaterial, {engine::DescribeUser(*this), ""});
        }
        if (!names.srcTextureObject.empty()) {
            settings.srcTextureObject = resources.GetRenderTexture(names.srcTextureObject);
        }
        if (!names.dstTextureObject.empty()) {
            settings.dstTextureObject = resources.GetRenderTexture(names.dstTextureObject);
        }
    }
    Create();
}

void BlitRendererFeature::Create() {
    const int highest = settings.blitMaterial ? settings.blitMaterial->GetPassCount() - 1 : 1;
    // With three passes, an index of 5 becomes 2 and -4 becomes -1; std::max keeps the upper bound
    // from falling below the lower, which std::clamp requires.
    settings.blitMaterialPassIndex = std::clamp(settings.blitMaterialPassIndex, -1, std::max(highest, -1));
    blitPass = std::make_unique<BlitPass>(settings.Event, settings, GetNode().GetName());
    // None becomes a real format only after the pass is made; the pass still sees it, as it holds
    // the settings by reference.
    if (settings.graphicsFormat == engine::GraphicsFormat::None) {
        settings.graphicsFormat = engine::kDefaultLdrFormat;
    }
}

void BlitRendererFeature::AddRenderPasses(engine::CameraRenderer& renderer,
                                          const engine::RenderingData& data) {
    if (!blitPass || (settings.screenOnly && data.cameraData.isOffscreen)) {
        return;
    }
    // Setup comes first so that the queued pass resolves the camera colour from this camera's
    // renderer.
    blitPass->Setup(renderer);
    renderer.EnqueuePass(*blitPass);
}

}  // namespace game

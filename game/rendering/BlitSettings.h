#ifndef GAME_RENDERING_BLITSETTINGS_H
#define GAME_RENDERING_BLITSETTINGS_H

#include <memory>
#include <string>

#include "engine/render/Material.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"
#include "engine/scene/Fields.h"
#include "game/rendering/Target.h"

namespace game {

// How a blit renderer feature draws: which material, when in the frame, from where and to where.
struct BlitSettings : engine::Reflectable {
    engine::RenderPassEvent Event = engine::RenderPassEvent::AfterRenderingOpaques;
    std::shared_ptr<engine::Material> blitMaterial;
    int blitMaterialPassIndex = 0;  // -1 draws every pass
    bool setInverseViewMatrix = false;
    bool requireDepthNormals = false;
    Target srcType = Target::CameraColor;
    std::string srcTextureId = "_CameraColorTexture";
    std::shared_ptr<engine::RenderTexture> srcTextureObject;
    Target dstType = Target::CameraColor;
    std::string dstTextureId = "_BlitPassTexture";
    std::shared_ptr<engine::RenderTexture> dstTextureObject;
    bool overrideGraphicsFormat = false;
    // Drawn only for cameras that draw to the screen, not into render textures (the look of the
    // player's own eyes, not of the pictures on the building's screens).
    bool screenOnly = false;
    engine::GraphicsFormat graphicsFormat = engine::GraphicsFormat::None;

    // What content writes for the fields above that name things; the feature turns them into the
    // fields when it is created.
    struct Names {
        std::string event = "AfterRenderingOpaques";
        std::string blitMaterial;
        std::string srcType = "CameraColor";
        std::string srcTextureObject;
        std::string dstType = "CameraColor";
        std::string dstTextureObject;
        std::string graphicsFormat = "None";
    } names;

    void DescribeFields(engine::FieldVisitor& fields) override {
        fields("Event", names.event);
        fields("blitMaterial", names.blitMaterial);
        fields("blitMaterialPassIndex", blitMaterialPassIndex);
        fields("setInverseViewMatrix", setInverseViewMatrix);
        fields("requireDepthNormals", requireDepthNormals);
        fields("srcType", names.srcType);
        fields("srcTextureId", srcTextureId);
        fields("srcTextureObject", names.srcTextureObject);
        fields("dstType", names.dstType);
        fields("dstTextureId", dstTextureId);
        fields("dstTextureObject", names.dstTextureObject);
        fields("overrideGraphicsFormat", overrideGraphicsFormat);
        fields("screenOnly", screenOnly);
        fields("graphicsFormat", names.graphicsFormat);
    }
};

}  // namespace game

#endif

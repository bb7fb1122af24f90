/*
 * Turns a sprite into one scaled, tinted quad draw. CollectDraws and the sprite accessors go
 * through Resolve, which fetches texture, material and mesh by name once a renderer can be found.
 */
#include "engine/render/SpriteRenderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

void SpriteRenderer::DescribeFields(FieldVisitor& fields) {
    fields("sprite", sprite);
    fields("color", color);
    fields("sortingOrder", sortingOrder);
    fields("pixelsPerUnit", pixelsPerUnit);
    fields("flipX", flipX);
    fields("flipY", flipY);
    fields("material", material);
}

void SpriteRenderer::ListRenderResources(List& list) const {
    if (!sprite.empty()) {
        list.Add(RenderResourceKind::Texture, "sprite", sprite);
    }
    list.Add(RenderResourceKind::Material, "material", material);
}

void SpriteRenderer::Resolve() {
    if (resolved_) {
        return;
    }
    Renderer* renderer = FindRenderer(*this);
    if (renderer == nullptr) {
        return;
    }
    // Set only when a renderer is found, so earlier calls retry; afterwards, changes to the name
    // fields fetch nothing new.
    resolved_ = true;
    const ResourceSite user{DescribeUser(*this), ""};
    if (!sprite_ && !sprite.empty()) {
        sprite_ = renderer->GetResources().GetTexture(sprite, user);
    }
    material_ = renderer->GetResources().GetMaterial(material, user);
    quad_ = renderer->GetResources().GetMesh("quad", user);
}

const std::shared_ptr<Texture>& SpriteRenderer::GetSprite() {
    Resolve();
    return sprite_;
}

void SpriteRenderer::SetSprite(std::shared_ptr<Texture> picture) {
    // Resolve runs first so that, with a renderer present, a null picture is not filled in from
    // the name later.
    Resolve();
    sprite_ = std::move(picture);
}

void SpriteRenderer::CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) {
    (void)view;
    Resolve();
    if (!material_ || !quad_) {
        return;
    }
    glm::vec2 size(1.0F);
    // 256 x 128 pixels at 100 per unit give 2.56 x 1.28; a picture one pixel wide stays a 1 x 1
    // square.
    if (sprite_ && sprite_->GetWidth() > 1 && pixelsPerUnit > 0.0F) {
        size = glm::vec2(sprite_->GetWidth(), sprite_->GetHeight()) / pixelsPerUnit;
    }
    // One flip reverses the triangles' winding and two restore it, which matters to a culling
    // material.
    const glm::vec3 scale(size.x * (flipX ? -1.0F : 1.0F), size.y * (flipY ? -1.0F : 1.0F), 1.0F);
    properties_.Set("_Color", color);
    properties_.Set("_MainTex", sprite_);
    out.Add({quad_.get(), material_.get(), glm::scale(localToWorld, scale), sortingOrder, &properties_});
}

}  // namespace engine

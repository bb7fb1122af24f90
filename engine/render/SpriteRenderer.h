#ifndef ENGINE_RENDER_SPRITERENDERER_H
#define ENGINE_RENDER_SPRITERENDERER_H

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/render/Texture.h"
#include "engine/scene/Component.h"
#include "engine/scene/RenderResourceNames.h"

namespace engine {

// A picture on a quad in the node's xy plane, facing -z, tinted by `color` (alpha included), drawn with
// the transparent objects in increasing sortingOrder. Its size in units is the picture's pixels divided
// by pixelsPerUnit; without a picture it is a 1 x 1 square of its colour.
class SpriteRenderer final : public Component, public Renderable, public RenderResourceNames {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Joins the renderer's scene while active and enabled.
    void OnActivate() override { slot_.Join(*this, RenderRole::Renderable, this); }
    void OnDeactivate() override { slot_.Leave(); }
    void CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) override;

    std::string sprite;  // a texture name (RenderResources.h)
    glm::vec4 color{1.0F};
    int sortingOrder = 0;
    float pixelsPerUnit = 100.0F;
    bool flipX = false;
    bool flipY = false;
    std::string material = "Sprite";

    const std::shared_ptr<Texture>& GetSprite();
    void SetSprite(std::shared_ptr<Texture> picture);
    void SetColor(const glm::vec4& value) { color = value; }
    const glm::vec4& GetColor() const { return color; }

private:
    RenderSlot slot_;
    void Resolve();

    std::shared_ptr<Texture> sprite_;
    std::shared_ptr<Material> material_;
    std::shared_ptr<Mesh> quad_;
    PropertyBlock properties_;
    bool resolved_ = false;
};

}  // namespace engine

#endif

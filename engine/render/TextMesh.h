#ifndef ENGINE_RENDER_TEXTMESH_H
#define ENGINE_RENDER_TEXTMESH_H

#include <glm/glm.hpp>
#include <string>

#include "engine/render/FontAtlas.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Component.h"
#include "engine/scene/RenderResourceNames.h"

namespace engine {

// Text in the world, in the node's xy plane, read from its -z side, centred on the node. fontSize is the
// height of a line in units; alignment is "Left", "Center" or "Right" (of the lines within the block).
class TextMesh final : public Component, public Renderable, public RenderResourceNames {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Joins the renderer's scene while active and enabled.
    void OnActivate() override { slot_.Join(*this, RenderRole::Renderable, this); }
    void OnDeactivate() override { slot_.Leave(); }
    // Reads the alignment; an unknown one is a content error.
    void OnCreate() override;
    void CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) override;

    std::string text;
    float fontSize = 0.25F;
    glm::vec4 color{1.0F};
    std::string alignment = "Center";
    int sortingOrder = 0;
    std::string material = "Text";

    void SetText(std::string value) { text = std::move(value); }
    const std::string& GetText() const { return text; }
    // Width and height of the laid-out text in units (0 before the font is loaded or without one).
    glm::vec2 GetRenderedSize();

private:
    RenderSlot slot_;
    void Rebuild();

    TextAlignment alignment_ = TextAlignment::Center;
    std::shared_ptr<Material> material_;
    const FontAtlas* font_ = nullptr;
    Mesh glyphs_{"text"};
    PropertyBlock properties_;
    std::string builtText_;
    TextAlignment builtAlignment_ = TextAlignment::Center;
    glm::vec2 size_{0.0F};
    bool resolved_ = false;
    bool built_ = false;
};

}  // namespace engine

#endif

#ifndef ENGINE_RENDER_OUTLINE_H
#define ENGINE_RENDER_OUTLINE_H

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "engine/scene/RenderResourceNames.h"

namespace engine {

class MeshRenderer;

// The highlight drawn around an object: a band of outlineWidth pixels of outlineColor around the
// silhouette of every mesh renderer on its node and below. While the component is active it appends its
// two materials (a stencil mask, then the band) to each of those renderers' material lists and takes them
// out again when it stops; code that rewrites a list switches the outline off and on to put them back.
// Width 0 draws nothing.
class Outline final : public Component, public RenderResourceNames {
public:
    void DescribeFields(FieldVisitor& fields) override;
    // Its two materials, named by the engine rather than the content.
    void ListRenderResources(List& list) const override;
    // Makes this outline's own two materials.
    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateFrame(float dt) override;

    float outlineWidth = 2.0F;
    glm::vec4 outlineColor{1.0F};

    // Width in pixels; takes effect at the next refresh, which a change asks for.
    void SetOutlineWidth(float width);
    float GetOutlineWidth() const { return outlineWidth; }
    void SetOutlineColor(const glm::vec4& value);
    // Asks for the materials to take the current width and colour at the end of the frame.
    void Refresh() { needsUpdate_ = true; }
    bool NeedsRefresh() const { return needsUpdate_; }

    // This outline's two materials (empty before creation or without a renderer).
    const std::shared_ptr<Material>& GetMaskMaterial() const { return mask_; }
    const std::shared_ptr<Material>& GetFillMaterial() const { return fill_; }

private:
    void Apply();
    std::vector<MeshRenderer*> Renderers() const;

    std::shared_ptr<Material> mask_;
    std::shared_ptr<Material> fill_;
    bool needsUpdate_ = true;
};

}  // namespace engine

#endif

/*
 * Outlines the meshes on and below its node by adding two materials to their renderers' lists.
 * OnCreate has to make both instances before OnActivate can append them, and OnDeactivate takes
 * the same pointers out again. The setters only raise needsUpdate_; Apply then writes width and
 * colour to the fill material on the next late frame or activation.
 */
#include "engine/render/Outline.h"

#include <algorithm>

#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

void Outline::DescribeFields(FieldVisitor& fields) {
    fields("outlineWidth", outlineWidth);
    fields("outlineColor", outlineColor);
}

void Outline::ListRenderResources(List& list) const {
    list.Add(RenderResourceKind::Material, "", "OutlineMask");
    list.Add(RenderResourceKind::Material, "", "OutlineFill");
}

std::vector<MeshRenderer*> Outline::Renderers() const {
    // Looked up each time: renderers below may have come or gone since the last switch.
    std::vector<MeshRenderer*> renderers;
    GetNode().GetComponentsInChildren<MeshRenderer>(renderers, true);
    return renderers;
}

void Outline::OnCreate() {
    Renderer* renderer = FindRenderer(*this);
    if (renderer == nullptr) {
        return;
    }
    const ResourceSite user{DescribeUser(*this), ""};
    if (auto mask = renderer->GetResources().GetMaterial("OutlineMask", user)) {
        mask_ = mask->Instantiate();
    }
    if (auto fill = renderer->GetResources().GetMaterial("OutlineFill", user)) {
        fill_ = fill->Instantiate();
    }
    Apply();
}

void Outline::OnActivate() {
    if (!mask_ || !fill_) {
        return;
    }
    if (needsUpdate_) {
        Apply();
    }
    for (MeshRenderer* renderer : Renderers()) {
        // GetMaterials returns a copy, so the changed list has to be handed back. Mask goes before
        // fill because the renderer submits its materials in list order.
        auto list = renderer->GetMaterials();
        list.push_back(mask_);
        list.push_back(fill_);
        renderer->SetMaterials(std::move(list));
    }
}

void Outline::OnDeactivate() {
    for (MeshRenderer* renderer : Renderers()) {
        auto list = renderer->GetMaterials();
        // Without the null test, an outline that has no mask_ or fill_ would also erase the empty
        // entries of the list, since two null pointers compare equal.
        std::erase_if(list,
                      [this](const std::shared_ptr<Material>& m) { return m && (m == mask_ || m == fill_); });
        renderer->SetMaterials(std::move(list));
    }
}

void Outline::SetOutlineWidth(float width) {
    outlineWidth = width;
    needsUpdate_ = true;
}

void Outline::SetOutlineColor(const glm::vec4& value) {
    outlineColor = value;
    needsUpdate_ = true;
}

void Outline::OnLateFrame(float dt) {
    (void)dt;
    if (needsUpdate_) {
        Apply();
    }
}

void Outline::Apply() {
    needsUpdate_ = false;
    if (fill_) {
        // A negative width is written as 0, so -3 becomes 0 while 2 stays 2.
        fill_->SetFloat("_OutlineWidth", std::max(0.0F, outlineWidth));
        fill_->SetColor("_OutlineColor", outlineColor);
    }
}

}  // namespace engine

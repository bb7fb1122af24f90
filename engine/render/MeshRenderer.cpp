/*
 * Supplies one mesh and its materials to the renderer, holding both as content names and as the
 * resources those names lead to. Accessors, setters, draw collection and shadow bounds go through
 * Resolve first, which turns the names into resources once a renderer can be found. From then on
 * the stored pointers decide what is drawn, and changing the name fields has no further effect
 * here.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

void MeshRenderer::DescribeFields(FieldVisitor& fields) {
    fields("mesh", mesh);
    fields("materials", materials);
}

void MeshRenderer::ListRenderResources(List& list) const {
    if (!mesh.empty()) {
        list.Add(RenderResourceKind::Mesh, "mesh", mesh);
    }
    for (std::size_t i = 0; i < materials.size(); ++i) {
        list.Add(RenderResourceKind::Material, "materials/" + std::to_string(i), materials[i]);
    }
}

void MeshRenderer::Resolve() {
    if (resolved_) {
        return;
    }
    Renderer* renderer = FindRenderer(*this);
    if (renderer == nullptr) {
        return;
    }
    // Set only once a renderer is found, so a call made too early leaves the names to be tried
    // again later.
    resolved_ = true;
    const ResourceSite user{DescribeUser(*this), ""};
    // A mesh set before a renderer could be found is kept; the materials below follow the same
    // rule, so names fill in only what is still empty.
    if (!mesh_ && !mesh.empty()) {
        mesh_ = renderer->GetResources().GetMesh(mesh, user);
    }
    if (materials_.empty()) {
        for (const std::string& name : materials) {
            materials_.push_back(renderer->GetResources().GetMaterial(name, user));
        }
    }
}

const std::shared_ptr<Mesh>& MeshRenderer::GetMesh() {
    Resolve();
    return mesh_;
}

void MeshRenderer::SetMesh(std::shared_ptr<Mesh> value) {
    Resolve();
    mesh_ = std::move(value);
}

std::vector<std::shared_ptr<Material>> MeshRenderer::GetMaterials() {
    Resolve();
    return materials_;
}

void MeshRenderer::SetMaterials(std::vector<std::shared_ptr<Material>> list) {
    Resolve();
    materials_ = std::move(list);
}

std::shared_ptr<Material> MeshRenderer::GetSharedMaterial() {
    Resolve();
    return materials_.empty() ? nullptr : materials_.front();
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    Resolve();
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
    } else {
        materials_.front() = std::move(material);
    }
}

std::shared_ptr<Material> MeshRenderer::GetMaterial() {
    Resolve();
    if (materials_.empty() || !materials_.front()) {
        return nullptr;
    }
    // A different material put in front, by SetSharedMaterial for instance, no longer matches
    // ownFirst_ and gets a fresh instance; otherwise repeated calls return the same one.
    if (materials_.front() != ownFirst_) {
        ownFirst_ = materials_.front()->Instantiate();
        materials_.front() = ownFirst_;
    }
    return ownFirst_;
}

void MeshRenderer::CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) {
    (void)view;
    Resolve();
    if (!mesh_) {
        return;
    }
    for (const auto& material : materials_) {
        out.Add({mesh_.get(), material.get(), localToWorld, 0, nullptr});
    }
}

std::optional<Renderable::Bounds> MeshRenderer::GetShadowBounds() {
    Resolve();
    if (!mesh_) {
        return std::nullopt;
    }
    // Null entries are skipped and an empty list counts as not opaque, so neither yields bounds.
    const bool opaque = std::any_of(materials_.begin(), materials_.end(), [](const auto& material) {
        return material && IsOpaqueQueue(material->GetRenderQueue());
    });
    if (!opaque) {
        return std::nullopt;
    }
    return Bounds{mesh_->GetBoundsCenter(), mesh_->GetBoundsRadius()};
}

}  // namespace engine

#ifndef ENGINE_RENDER_MESHRENDERER_H
#define ENGINE_RENDER_MESHRENDERER_H

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Component.h"
#include "engine/scene/RenderResourceNames.h"

namespace engine {

// Draws a mesh at its node with a list of materials. Our meshes have one part, so every material of the
// list draws the whole mesh, in list order (the outline appends its two that way).
//
// Content names the mesh (a primitive, Primitives.h) and the materials (content/materials); the program
// has them found as the content loads, so a bad name stops the load, and the renderer takes them when it
// is first asked for them. Materials are shared with every renderer naming them, except the one
// GetMaterial hands out, which is this renderer's own.
class MeshRenderer final : public Component, public Renderable, public RenderResourceNames {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Joins the renderer's scene while active and enabled.
    void OnActivate() override { slot_.Join(*this, RenderRole::Renderable, this); }
    void OnDeactivate() override { slot_.Leave(); }
    void CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) override;
    // The mesh's bounds when one of its materials is opaque.
    std::optional<Bounds> GetShadowBounds() override;

    std::string mesh = "box";
    std::vector<std::string> materials;

    const std::shared_ptr<Mesh>& GetMesh();
    void SetMesh(std::shared_ptr<Mesh> value);

    // The material list (a copy); entries may be empty where a material could not be had.
    std::vector<std::shared_ptr<Material>> GetMaterials();
    void SetMaterials(std::vector<std::shared_ptr<Material>> list);
    // The first material, shared; nullptr when the list is empty.
    std::shared_ptr<Material> GetSharedMaterial();
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // The first material as this renderer's own instance, made from the shared one on the first call
    // (changing it changes no other renderer); nullptr when the list is empty.
    std::shared_ptr<Material> GetMaterial();

private:
    RenderSlot slot_;
    void Resolve();

    std::shared_ptr<Mesh> mesh_;
    std::vector<std::shared_ptr<Material>> materials_;
    std::shared_ptr<Material> ownFirst_;
    bool resolved_ = false;
};

}  // namespace engine

#endif

#ifndef ENGINE_RENDER_LINERENDERER_H
#define ENGINE_RENDER_LINERENDERER_H

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/RenderScene.h"
#include "engine/render/Renderable.h"
#include "engine/scene/Component.h"
#include "engine/scene/RenderResourceNames.h"

namespace engine {

// A polyline through its points, drawn as a ribbon of `width` units that turns to face the camera.
// Points are in world space, or in the node's space when useWorldSpace is false; with `loop` the last
// point joins the first.
class LineRenderer final : public Component, public Renderable, public RenderResourceNames {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Joins the renderer's scene while active and enabled.
    void OnActivate() override { slot_.Join(*this, RenderRole::Renderable, this); }
    void OnDeactivate() override { slot_.Leave(); }
    void CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) override;

    std::vector<glm::vec3> positions;
    float width = 0.05F;
    glm::vec4 color{1.0F};
    bool useWorldSpace = true;
    bool loop = false;
    std::string material = "Line";

    int GetPositionCount() const { return static_cast<int>(positions.size()); }
    // New points start at the origin.
    void SetPositionCount(int count) { positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }
    // Out-of-range indices are ignored (Get gives the origin).
    void SetPosition(int index, const glm::vec3& position);
    glm::vec3 GetPosition(int index) const;
    void SetPositions(std::vector<glm::vec3> points) { positions = std::move(points); }

private:
    RenderSlot slot_;
    std::shared_ptr<Material> material_;
    Mesh ribbon_{"line"};
    std::vector<glm::vec3> points_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    PropertyBlock properties_;
    bool resolved_ = false;
};

}  // namespace engine

#endif

/*
 * Turns a list of points into a camera-facing ribbon each time a view collects its draws.
 * CollectDraws looks the material up once, takes the points to world space, widens each into two
 * vertices and swaps the result into ribbon_. The draw list gets pointers to members, so the
 * component must outlive its use, and the next call rebuilds the same ribbon.
 */
#include "engine/render/LineRenderer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"

namespace engine {

void LineRenderer::DescribeFields(FieldVisitor& fields) {
    fields("positions", positions);
    fields("width", width);
    fields("color", color);
    fields("useWorldSpace", useWorldSpace);
    fields("loop", loop);
    fields("material", material);
}

void LineRenderer::SetPosition(int index, const glm::vec3& position) {
    if (index >= 0 && index < GetPositionCount()) {
        positions[static_cast<std::size_t>(index)] = position;
    }
}

glm::vec3 LineRenderer::GetPosition(int index) const {
    return index >= 0 && index < GetPositionCount() ? positions[static_cast<std::size_t>(index)]
                                                    : glm::vec3(0.0F);
}

void LineRenderer::ListRenderResources(List& list) const {
    list.Add(RenderResourceKind::Material, "material", material);
}

void LineRenderer::CollectDraws(const ViewInfo& view, const glm::mat4& localToWorld, DrawList& out) {
    // Set even when no material comes back, so the lookup is not repeated every frame; without a
    // renderer the next call tries again.
    if (!resolved_) {
        if (Renderer* renderer = FindRenderer(*this)) {
            resolved_ = true;
            material_ = renderer->GetResources().GetMaterial(material, {DescribeUser(*this), ""});
        }
    }
    // Two points are also what keeps the division by points.size() - 1 below from being by zero.
    if (!material_ || positions.size() < 2) {
        return;
    }
    // The ribbon is rebuilt for every view into storage kept from the last one, so a steady line
    // allocates nothing.
    std::vector<glm::vec3>& points = points_;
    std::vector<Vertex>& vertices = vertices_;
    std::vector<std::uint32_t>& indices = indices_;
    points.clear();
    vertices.clear();
    indices.clear();
    for (const glm::vec3& p : positions) {
        points.push_back(useWorldSpace ? p : glm::vec3(localToWorld * glm::vec4(p, 1.0F)));
    }
    if (loop) {
        points.push_back(points.front());
    }
    const float half = width * 0.5F;
    for (std::size_t i = 0; i < points.size(); ++i) {
        // An end point stands in for its missing neighbour; an inner one takes the direction
        // between both neighbours, which evens out the corner.
        const glm::vec3 previous = points[i == 0 ? 0 : i - 1];
        const glm::vec3 next = points[i + 1 < points.size() ? i + 1 : i];
        glm::vec3 tangent = next - previous;
        if (glm::length(tangent) < 1e-6F) {
            tangent = view.right;
        }
        // Square to both the line and the line of sight, so the flat side faces the camera. A line
        // pointing straight at the camera leaves no such direction, hence view.up.
        glm::vec3 side = glm::cross(glm::normalize(tangent), points[i] - view.position);
        side = glm::length(side) < 1e-6F ? view.up : glm::normalize(side);
        const float v = static_cast<float>(i) / static_cast<float>(points.size() - 1);
        Vertex a;
        a.position = points[i] - side * half;
        a.uv = {0.0F, v};
        Vertex b = a;
        b.position = points[i] + side * half;
        b.uv = {1.0F, v};
        vertices.push_back(a);
        vertices.push_back(b);
        if (i > 0) {
            // For i = 1 the base is 0, giving triangles 0, 1, 3 and 0, 3, 2.
            const auto base = static_cast<std::uint32_t>(i * 2 - 2);
            indices.insert(indices.end(), {base, base + 1, base + 3, base, base + 3, base + 2});
        }
    }
    ribbon_.SwapGeometry(vertices, indices);
    properties_.Set("_Color", color);
    out.Add({&ribbon_, material_.get(), glm::mat4(1.0F), 0, &properties_});
}

}  // namespace engine

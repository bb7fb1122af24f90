/*
 * Takes in triangles and derives bounds, a version and, on request, smooth normals. Both ways in
 * check the indices before touching a member, so a throw leaves the old geometry whole, and both
 * end in GeometryChanged, which must run once the new vertices are in place.
 */
#include "engine/render/Mesh.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

namespace engine {
namespace {

// Vertices closer than this share a smooth normal.
constexpr float kWeldStep = 1e-4F;

// Rounds to a grid so that tiny differences still give equal map keys: 0.50003 and 0.49998 both
// become 5000.
std::tuple<long, long, long> WeldKey(const glm::vec3& p) {
    return {static_cast<long>(std::lround(p.x / kWeldStep)), static_cast<long>(std::lround(p.y / kWeldStep)),
            static_cast<long>(std::lround(p.z / kWeldStep))};
}

void ComputeSmoothNormals(std::vector<Vertex>& vertices) {
    std::map<std::tuple<long, long, long>, glm::vec3> sums;
    for (const Vertex& v : vertices) {
        // Each vertex adds its normal once, so a face with two vertices at a place weighs double
        // there.
        sums[WeldKey(v.position)] += v.normal;
    }
    for (Vertex& v : vertices) {
        const glm::vec3 sum = sums[WeldKey(v.position)];
        const float length = glm::length(sum);
        // Opposite normals, as on the two sides of a thin sheet, cancel out; the vertex then keeps
        // its own.
        v.smoothNormal = length > 1e-6F ? sum / length : v.normal;
    }
}

}  // namespace

void Mesh::SetGeometry(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
                       bool computeSmoothNormals) {
    CheckIndices(vertices, indices);
    if (computeSmoothNormals) {
        ComputeSmoothNormals(vertices);
    }
    vertices_ = std::move(vertices);
    indices_ = std::move(indices);
    GeometryChanged();
}

void Mesh::SwapGeometry(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices) {
    CheckIndices(vertices, indices);
    vertices_.swap(vertices);
    indices_.swap(indices);
    GeometryChanged();
}

void Mesh::CheckIndices(const std::vector<Vertex>& vertices,
                        const std::vector<std::uint32_t>& indices) const {
    for (std::uint32_t index : indices) {
        if (index >= vertices.size()) {
            throw std::invalid_argument("mesh '" + name_ + "': index " + std::to_string(index) +
                                        " is past its " + std::to_string(vertices.size()) + " vertices");
        }
    }
}

void Mesh::GeometryChanged() {
    if (vertices_.empty()) {
        boundsMin_ = boundsMax_ = glm::vec3(0.0F);
    } else {
        // Starting from a real vertex rather than zero keeps the origin out of the box of a mesh
        // that lies elsewhere.
        boundsMin_ = boundsMax_ = vertices_.front().position;
        for (const Vertex& v : vertices_) {
            boundsMin_ = glm::min(boundsMin_, v.position);
            boundsMax_ = glm::max(boundsMax_, v.position);
        }
    }
    ++version_;
}

}  // namespace engine

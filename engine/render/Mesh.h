#ifndef ENGINE_RENDER_MESH_H
#define ENGINE_RENDER_MESH_H

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/DeviceResource.h"

namespace engine {

// One vertex of every mesh. The smooth normal is the average of the normals of all vertices at the same
// place: the outline pushes the surface out along it, so hard edges do not open gaps.
struct Vertex {
    glm::vec3 position{0.0F};
    glm::vec3 normal{0.0F, 1.0F, 0.0F};
    glm::vec2 uv{0.0F};
    glm::vec4 color{1.0F};
    glm::vec3 smoothNormal{0.0F, 1.0F, 0.0F};
};

// Triangles in object space. Front faces wind clockwise as seen from outside in our left-handed world
// (cross(b - a, c - a) points along the outward normal).
class Mesh {
public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    const std::string& GetName() const { return name_; }
    const std::vector<Vertex>& GetVertices() const { return vertices_; }
    const std::vector<std::uint32_t>& GetIndices() const { return indices_; }

    // Replaces the geometry and recomputes the bounds and, when asked, the smooth normals (dynamic meshes
    // rebuilt every frame have no outline and skip them). Indices must be below the vertex count; the
    // call throws std::invalid_argument otherwise.
    void SetGeometry(std::vector<Vertex> vertices, std::vector<std::uint32_t> indices,
                     bool computeSmoothNormals = true);
    // The same without smooth normals, trading storage with the caller: the arguments hand back the
    // previous geometry's vectors, so a mesh rebuilt every frame reuses their capacity.
    void SwapGeometry(std::vector<Vertex>& vertices, std::vector<std::uint32_t>& indices);

    // Object-space bounding box and the sphere around its centre.
    const glm::vec3& GetBoundsMin() const { return boundsMin_; }
    const glm::vec3& GetBoundsMax() const { return boundsMax_; }
    glm::vec3 GetBoundsCenter() const { return (boundsMin_ + boundsMax_) * 0.5F; }
    float GetBoundsRadius() const { return glm::length(boundsMax_ - boundsMin_) * 0.5F; }

    // Grows with every SetGeometry; the device uploads again when it changed.
    std::uint64_t GetVersion() const { return version_; }
    DeviceSlot& GetDeviceSlot() const { return device_; }

private:
    void CheckIndices(const std::vector<Vertex>& vertices, const std::vector<std::uint32_t>& indices) const;
    void GeometryChanged();

    std::string name_;
    std::vector<Vertex> vertices_;
    std::vector<std::uint32_t> indices_;
    glm::vec3 boundsMin_{0.0F};
    glm::vec3 boundsMax_{0.0F};
    std::uint64_t version_ = 0;
    mutable DeviceSlot device_;
};

}  // namespace engine

#endif

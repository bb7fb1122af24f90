#ifndef ENGINE_RENDER_MESHBUILDER_H
#define ENGINE_RENDER_MESHBUILDER_H

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Mesh.h"

namespace engine {

// Geometry put together in code: vertices and triangles, then a Mesh. Shapes are built into one of these
// and can be appended, moved and tinted, into another, so a whole prop becomes one mesh and one draw.
struct MeshBuilder {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv);

    // One triangle, wound so that it faces along its vertices' normals; slivers are dropped.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    // Four vertices in order around a flat face.
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
    // A flat rectangle: `right` and `up` are half extents as seen from outside, n the outward normal.
    void Face(const glm::vec3& center, const glm::vec3& right, const glm::vec3& up, const glm::vec3& n);
    // Joins ring `first` to ring `next`, each of `count` vertices (the last repeats the first).
    void Strip(std::uint32_t first, std::uint32_t next, int count);

    // Another builder's geometry, moved by `transform` (normals by its inverse transpose, so a squashed
    // sphere still shades right; a mirroring transform keeps the triangles facing out) and tinted.
    void Append(const MeshBuilder& other, const glm::mat4& transform, const glm::vec4& color);

    std::shared_ptr<Mesh> Finish(std::string name);
};

}  // namespace engine

#endif

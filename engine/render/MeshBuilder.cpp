/*
 * Gathers vertices and triangles and settles each triangle's winding from its vertices' normals,
 * so shape code need not track the order. Quad, Face and Strip go through Triangle, while Append
 * copies finished triangles and handles the winding itself. Finish moves both arrays into the mesh
 * and leaves the builder empty.
 */
#include "engine/render/MeshBuilder.h"

namespace engine {

std::uint32_t MeshBuilder::Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
    Vertex v;
    v.position = position;
    v.normal = normal;
    v.uv = uv;
    vertices.push_back(v);
    return static_cast<std::uint32_t>(vertices.size() - 1);
}

void MeshBuilder::Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    const glm::vec3& pa = vertices[a].position;
    const glm::vec3 cross = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
    // The cross product's length is twice the area, near 0 when two corners coincide or all three
    // lie on a line.
    if (glm::length(cross) < 1e-9F) {
        return;
    }
    // Only the sign of the dot product counts, so the sum needs no averaging. Corners (0,0,0),
    // (1,0,0), (0,1,0) have cross +z; with normals along -z they are stored as a, c, b.
    const glm::vec3 normal = vertices[a].normal + vertices[b].normal + vertices[c].normal;
    if (glm::dot(cross, normal) >= 0.0F) {
        indices.insert(indices.end(), {a, b, c});
    } else {
        indices.insert(indices.end(), {a, c, b});
    }
}

// Splits along the diagonal a-c, which must therefore lie inside the face.
void MeshBuilder::Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
}

void MeshBuilder::Face(const glm::vec3& center, const glm::vec3& right, const glm::vec3& up,
                       const glm::vec3& n) {
    const std::uint32_t bl = Add(center - right - up, n, {0.0F, 0.0F});
    const std::uint32_t br = Add(center + right - up, n, {1.0F, 0.0F});
    const std::uint32_t tr = Add(center + right + up, n, {1.0F, 1.0F});
    const std::uint32_t tl = Add(center - right + up, n, {0.0F, 1.0F});
    Triangle(bl, tr, br);
    Triangle(bl, tl, tr);
}

void MeshBuilder::Strip(std::uint32_t first, std::uint32_t next, int count) {
    // The repeated last vertex closes the ring: 25 vertices make 24 quads, with no step back to
    // the start.
    for (int j = 0; j + 1 < count; ++j) {
        const auto a = first + static_cast<std::uint32_t>(j);
        const auto b = next + static_cast<std::uint32_t>(j);
        Triangle(a, b, b + 1);
        Triangle(a, b + 1, a + 1);
    }
}

void MeshBuilder::Append(const MeshBuilder& other, const glm::mat4& transform, const glm::vec4& color) {
    // Taken before the new vertices go in: with 24 already here, the other builder's index 3
    // becomes 27. `other` must not be this builder, since the index loop would chase its own
    // growing array.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Needs a transform that can be inverted; a scale of 0 on an axis cannot.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(transform)));
    vertices.reserve(vertices.size() + other.vertices.size());
    for (Vertex v : other.vertices) {
        v.position = glm::vec3(transform * glm::vec4(v.position, 1.0F));
        v.normal = glm::normalize(normalMatrix * v.normal);
        v.color *= color;
        vertices.push_back(v);
    }
    // A mirror turns every triangle inside out: wind them the other way.
    const bool mirrored = glm::determinant(glm::mat3(transform)) < 0.0F;
    indices.reserve(indices.size() + other.indices.size());
    for (std::size_t i = 0; i + 2 < other.indices.size(); i += 3) {
        const std::uint32_t a = base + other.indices[i];
        const std::uint32_t b = base + other.indices[i + 1];
        const std::uint32_t c = base + other.indices[i + 2];
        if (mirrored) {
            indices.insert(indices.end(), {a, c, b});
        } else {
            indices.insert(indices.end(), {a, b, c});
        }
    }
}

std::shared_ptr<Mesh> MeshBuilder::Finish(std::string name) {
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->SetGeometry(std::move(vertices), std::move(indices));
    return mesh;
}

}  // namespace engine

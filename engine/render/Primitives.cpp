#include "engine/render/Primitives.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

namespace engine {
namespace {

struct Builder {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
        Vertex v;
        v.position = position;
        v.normal = normal;
        v.uv = uv;
        vertices.push_back(v);
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }

    // One triangle, wound so that it faces along its vertices' normals; slivers at the poles are dropped.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const glm::vec3& pa = vertices[a].position;
        const glm::vec3 cross = glm::cross(vertices[b].position - pa, vertices[c].position - pa);
        if (glm::length(cross) < 1e-9F) {
            return;
        }
        const glm::vec3 normal = vertices[a].normal + vertices[b].normal + vertices[c].normal;
        if (glm::dot(cross, normal) >= 0.0F) {
            indices.insert(indices.end(), {a, b, c});
        } else {
            indices.insert(indices.end(), {a, c, b});
        }
    }

    // A flat square face: `right` and `up` are half extents as seen from outside, n the outward normal.
    void Face(const glm::vec3& center, const glm::vec3& right, const glm::vec3& up, const glm::vec3& n) {
        const std::uint32_t bl = Add(center - right - up, n, {0.0F, 0.0F});
        const std::uint32_t br = Add(center + right - up, n, {1.0F, 0.0F});
        const std::uint32_t tr = Add(center + right + up, n, {1.0F, 1.0F});
        const std::uint32_t tl = Add(center - right + up, n, {0.0F, 1.0F});
        Triangle(bl, tr, br);
        Triangle(bl, tl, tr);
    }

    // Joins ring `first` to ring `first + 1`, each of `count` vertices (the last repeats the first).
    void Strip(std::uint32_t first, std::uint32_t next, int count) {
        for (int j = 0; j + 1 < count; ++j) {
            const auto a = first + static_cast<std::uint32_t>(j);
            const auto b = next + static_cast<std::uint32_t>(j);
            Triangle(a, b, b + 1);
            Triangle(a, b + 1, a + 1);
        }
    }

    std::shared_ptr<Mesh> Finish(std::string name) {
        auto mesh = std::make_shared<Mesh>(std::move(name));
        mesh->SetGeometry(std::move(vertices), std::move(indices));
        return mesh;
    }
};

// The face of a cube seen from outside along normal n, with `up` as its upward direction.
void CubeFace(Builder& b, const glm::vec3& n, const glm::vec3& up) {
    // In a left-handed world the right of a viewer who faces -n with `up` above is cross(n, up).
    b.Face(n * 0.5F, glm::cross(n, up) * 0.5F, up * 0.5F, n);
}

// Rings of a surface of revolution about y: `rings` holds (radius, y, normal y share) per ring from top to
// bottom; normals lean outwards by the ring's slope as given.
struct Ring {
    float radius;
    float y;
    glm::vec2 normal;  // (radial, vertical), unit length
    float v;
};

void Revolve(Builder& b, const std::vector<Ring>& rings, int slices) {
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const Ring& ring = rings[i];
        const auto start = static_cast<std::uint32_t>(b.vertices.size());
        for (int j = 0; j <= slices; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(slices);
            const float phi = u * glm::two_pi<float>();
            const glm::vec3 radial(std::cos(phi), 0.0F, std::sin(phi));
            b.Add(radial * ring.radius + glm::vec3(0.0F, ring.y, 0.0F),
                  glm::normalize(radial * ring.normal.x + glm::vec3(0.0F, ring.normal.y, 0.0F)), {u, ring.v});
        }
        if (i > 0) {
            b.Strip(previous, start, slices + 1);
        }
        previous = start;
    }
}

void Cap(Builder& b, float y, float sign, int segments) {
    const glm::vec3 n(0.0F, sign, 0.0F);
    const std::uint32_t center = b.Add({0.0F, y, 0.0F}, n, {0.5F, 0.5F});
    const auto first = static_cast<std::uint32_t>(b.vertices.size());
    for (int j = 0; j <= segments; ++j) {
        const float phi = static_cast<float>(j) / static_cast<float>(segments) * glm::two_pi<float>();
        b.Add({0.5F * std::cos(phi), y, 0.5F * std::sin(phi)}, n,
              {0.5F + 0.5F * std::cos(phi), 0.5F + 0.5F * std::sin(phi)});
    }
    for (int j = 0; j < segments; ++j) {
        b.Triangle(center, first + static_cast<std::uint32_t>(j), first + static_cast<std::uint32_t>(j) + 1);
    }
}

}  // namespace

std::shared_ptr<Mesh> MakeBox() {
    Builder b;
    const glm::vec3 x(1, 0, 0);
    const glm::vec3 y(0, 1, 0);
    const glm::vec3 z(0, 0, 1);
    CubeFace(b, -z, y);
    CubeFace(b, z, y);
    CubeFace(b, x, y);
    CubeFace(b, -x, y);
    CubeFace(b, y, z);
    CubeFace(b, -y, -z);
    return b.Finish("box");
}

std::shared_ptr<Mesh> MakePlane() {
    Builder b;
    CubeFace(b, {0, 1, 0}, {0, 0, 1});
    for (Vertex& v : b.vertices) {
        v.position.y = 0.0F;
    }
    return b.Finish("plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    Builder b;
    CubeFace(b, {0, 0, -1}, {0, 1, 0});
    for (Vertex& v : b.vertices) {
        v.position.z = 0.0F;
    }
    return b.Finish("quad");
}

std::shared_ptr<Mesh> MakeCylinder(int segments) {
    Builder b;
    Revolve(b, {{0.5F, 1.0F, {1, 0}, 1.0F}, {0.5F, -1.0F, {1, 0}, 0.0F}}, segments);
    Cap(b, 1.0F, 1.0F, segments);
    Cap(b, -1.0F, -1.0F, segments);
    return b.Finish("cylinder");
}

std::shared_ptr<Mesh> MakeSphere(int slices, int stacks) {
    Builder b;
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(stacks);
        const float theta = t * glm::pi<float>();
        rings.push_back(
            {0.5F * std::sin(theta), 0.5F * std::cos(theta), {std::sin(theta), std::cos(theta)}, 1.0F - t});
    }
    Revolve(b, rings, slices);
    return b.Finish("sphere");
}

std::shared_ptr<Mesh> MakeCapsule(int slices, int stacksPerCap) {
    Builder b;
    std::vector<Ring> rings;
    // Top cap centred at y = 0.5, then the bottom one at y = -0.5; the two equator rings make the side.
    for (int half = 0; half < 2; ++half) {
        const float offset = half == 0 ? 0.5F : -0.5F;
        for (int i = 0; i <= stacksPerCap; ++i) {
            const float theta =
                (static_cast<float>(i + half * stacksPerCap) / static_cast<float>(2 * stacksPerCap)) *
                glm::pi<float>();
            const float y = 0.5F * std::cos(theta) + offset;
            rings.push_back(
                {0.5F * std::sin(theta), y, {std::sin(theta), std::cos(theta)}, (y + 1.0F) * 0.5F});
        }
    }
    Revolve(b, rings, slices);
    return b.Finish("capsule");
}

std::shared_ptr<Mesh> MakePrimitive(std::string_view name) {
    if (name == "box") {
        return MakeBox();
    }
    if (name == "plane") {
        return MakePlane();
    }
    if (name == "quad") {
        return MakeQuad();
    }
    if (name == "cylinder") {
        return MakeCylinder();
    }
    if (name == "sphere") {
        return MakeSphere();
    }
    if (name == "capsule") {
        return MakeCapsule();
    }
    return nullptr;
}

}  // namespace engine

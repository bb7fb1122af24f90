/*
 * Turns node matrices and collider descriptions into Bullet transforms, filter groups and
 * collision shapes. Decompose splits a matrix into a Pose, whose scale goes into BuildShape while
 * its position and rotation go into PlaceCollider or PlaceCapsule. Scale is therefore baked into a
 * shape's dimensions, and a node that changes scale needs a new shape. Nothing is remembered
 * between calls.
 */
#include "engine/physics/PhysicsShapes.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/physics/LayerMask.h"

namespace engine {
namespace {

// Every three indices make one triangle: of 7 indices, triangles start at 0 and 3, and the last
// index is left over. Both shape.vertices and shape.triangles must be set.
BuiltShape BuildMesh(const ColliderShape& shape, const glm::vec3& scale) {
    BuiltShape built;
    auto mesh = std::make_unique<btTriangleMesh>();
    const std::vector<glm::vec3>& vertices = *shape.vertices;
    const std::vector<int>& triangles = *shape.triangles;
    std::size_t skipped = 0;
    const auto valid = [&vertices](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < vertices.size();
    };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (!valid(triangles[i]) || !valid(triangles[i + 1]) || !valid(triangles[i + 2])) {
            ++skipped;
            continue;
        }
        mesh->addTriangle(ToBullet(vertices[triangles[i]] * scale),
                          ToBullet(vertices[triangles[i + 1]] * scale),
                          ToBullet(vertices[triangles[i + 2]] * scale));
    }
    if (skipped > 0 || triangles.size() % 3 != 0) {
        NS_LOG_WARN("mesh collider: ", skipped, " triangles name missing vertices and ", triangles.size() % 3,
                    " indices are left over; they are skipped");
    }
    // A bounding tree needs at least one triangle, so a mesh without any gets a shape that touches
    // nothing.
    if (mesh->getNumTriangles() == 0) {
        built.shape = std::make_unique<btEmptyShape>();
        return built;
    }
    // Bullet's shape keeps a bare pointer to the triangle data, so the data goes into the result
    // and must live as long as the shape. Moving the unique_ptr leaves its address unchanged.
    built.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    built.mesh = std::move(mesh);
    return built;
}

}  // namespace

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const glm::mat4& m) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            if (!std::isfinite(m[column][row])) {
                return false;
            }
        }
    }
    return true;
}

// Negative layers count as layer 0.
int GroupOf(int layer) {
    return static_cast<int>(LayerMask::Of(std::max(layer, 0)).bits);
}

Pose Decompose(const glm::mat4& m) {
    Pose pose;
    pose.position = glm::vec3(m[3]);
    const glm::vec3 x(m[0]);
    const glm::vec3 y(m[1]);
    const glm::vec3 z(m[2]);
    pose.scale = {glm::length(x), glm::length(y), glm::length(z)};
    // A zero length would make the division give NaN, so a matrix flattened on any axis keeps the
    // identity rotation.
    if (pose.scale.x > 0.0F && pose.scale.y > 0.0F && pose.scale.z > 0.0F) {
        pose.rotation =
            glm::normalize(glm::quat_cast(glm::mat3(x / pose.scale.x, y / pose.scale.y, z / pose.scale.z)));
    }
    return pose;
}

btTransform MakeTransform(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}

// At position (10, 0, 0), unrotated, with scale 2 and centre (0, 1, 0), the object lands at (10,
// 2, 0).
btTransform PlaceCollider(const Pose& pose, const glm::vec3& center) {
    return MakeTransform(pose.position + pose.rotation * (center * pose.scale), pose.rotation);
}

btTransform PlaceCapsule(const Pose& pose, const glm::vec3& center) {
    return MakeTransform(pose.position + pose.rotation * center, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
}

BuiltShape BuildShape(const ColliderShape& shape, const glm::vec3& scale) {
    BuiltShape built;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            // The lower limit keeps flat boxes solid: size (1, 1, 0) at scale 1 gives half extents
            // (0.5, 0.5, 0.001).
            const glm::vec3 half = glm::max(glm::abs(shape.size * scale) * 0.5F, glm::vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBullet(half));
            // Bullet keeps the margin inside the box; a box thinner than twice it would turn inside out
            // and let things sink through, so thin boxes get a thinner margin.
            const float smallest = std::min({half.x, half.y, half.z});
            if (box->getMargin() > smallest * 0.5F) {
                box->setMargin(smallest * 0.5F);
            }
            built.shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2)
            // becomes 1.5.
            const float largest = std::max({scale.x, scale.y, scale.z});
            built.shape =
                std::make_unique<btSphereShape>(std::max(std::abs(shape.radius) * largest, kMinExtent));
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const float radius = std::max(std::abs(shape.radius) * std::max(scale.x, scale.z), kMinExtent);
            const float height = std::abs(shape.height) * scale.y;
            // Bullet wants the height between the cap centres, not the full height: radius 0.5 and
            // height 2 give 1. A capsule no taller than its diameter becomes a sphere.
            built.shape = std::make_unique<btCapsuleShape>(radius, std::max(height - 2.0F * radius, 0.0F));
            break;
        }
        case ColliderShape::Kind::Mesh:
            built = BuildMesh(shape, scale);
            break;
    }
    return built;
}

BuiltShape BuildCharacterShape(const ColliderShape& shape) {
    ColliderShape unscaled = shape;
    unscaled.kind = ColliderShape::Kind::Capsule;
    return BuildShape(unscaled, glm::vec3(1.0F));
}

}  // namespace engine

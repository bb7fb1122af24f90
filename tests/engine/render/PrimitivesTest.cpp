// The meshes made in code: closed, facing outwards, of the documented size.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <glm/gtc/constants.hpp>

#include "engine/render/Primitives.h"

namespace {

struct Shape {
    const char* name;
    bool closed;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    float volume;  // of the ideal solid; the tessellated one comes close
};

// The volume enclosed by a mesh's triangles: positive when they wind around it facing outwards.
float SignedVolume(const engine::Mesh& mesh) {
    const auto& v = mesh.GetVertices();
    const auto& i = mesh.GetIndices();
    float volume = 0.0F;
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        volume += glm::dot(v[i[t]].position, glm::cross(v[i[t + 1]].position, v[i[t + 2]].position)) / 6.0F;
    }
    return volume;
}

void PrintTo(const Shape& c, std::ostream* out) {
    *out << c.name;
}

class PrimitiveShapes : public testing::TestWithParam<Shape> {};

TEST_P(PrimitiveShapes, TrianglesFaceAlongTheirNormalsAndTheBoundsAreAsDocumented) {
    const Shape& shape = GetParam();
    auto mesh = engine::MakePrimitive(shape.name);
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->GetIndices().empty());
    ASSERT_EQ(mesh->GetIndices().size() % 3, 0U);
    const auto& v = mesh->GetVertices();
    const auto& i = mesh->GetIndices();
    for (std::size_t t = 0; t < i.size(); t += 3) {
        const glm::vec3 cross =
            glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position);
        const glm::vec3 normal = v[i[t]].normal + v[i[t + 1]].normal + v[i[t + 2]].normal;
        ASSERT_GT(glm::dot(cross, normal), 0.0F) << shape.name << " triangle " << t / 3;
    }
    for (const engine::Vertex& vertex : v) {
        EXPECT_NEAR(glm::length(vertex.normal), 1.0F, 1e-4F) << shape.name;
        EXPECT_NEAR(glm::length(vertex.smoothNormal), 1.0F, 1e-4F) << shape.name;
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(mesh->GetBoundsMin()[axis], shape.boundsMin[axis], 1e-4F)
            << shape.name << " axis " << axis;
        EXPECT_NEAR(mesh->GetBoundsMax()[axis], shape.boundsMax[axis], 1e-4F)
            << shape.name << " axis " << axis;
    }
    if (shape.closed) {
        EXPECT_NEAR(SignedVolume(*mesh), shape.volume, shape.volume * 0.05F) << shape.name;
    }
}

constexpr float kPi = glm::pi<float>();

INSTANTIATE_TEST_SUITE_P(
    Meshes, PrimitiveShapes,
    testing::Values(
        Shape{"box", true, {-0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}, 1.0F},
        Shape{"plane", false, {-0.5F, 0.0F, -0.5F}, {0.5F, 0.0F, 0.5F}, 0.0F},
        Shape{"quad", false, {-0.5F, -0.5F, 0.0F}, {0.5F, 0.5F, 0.0F}, 0.0F},
        Shape{"cylinder", true, {-0.5F, -1.0F, -0.5F}, {0.5F, 1.0F, 0.5F}, kPi * 0.25F * 2.0F},
        Shape{"sphere", true, {-0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}, 4.0F / 3.0F * kPi * 0.125F},
        Shape{"capsule",
              true,
              {-0.5F, -1.0F, -0.5F},
              {0.5F, 1.0F, 0.5F},
              kPi * 0.25F + 4.0F / 3.0F * kPi * 0.125F}),
    [](const testing::TestParamInfo<Shape>& param) { return std::string(param.param.name); });

TEST(Primitives, FlatShapesFaceWhereTheirNamesSay) {
    // The plane faces up and the quad faces a camera that looks along +z.
    const auto plane = engine::MakePlane();
    for (const engine::Vertex& v : plane->GetVertices()) {
        EXPECT_EQ(v.normal, glm::vec3(0.0F, 1.0F, 0.0F));
    }
    const auto quad = engine::MakeQuad();
    for (const engine::Vertex& v : quad->GetVertices()) {
        EXPECT_EQ(v.normal, glm::vec3(0.0F, 0.0F, -1.0F));
    }
}

TEST(Primitives, CornersOfTheBoxShareOneSmoothNormalPointingOut) {
    // The outline pushes along these; a corner split three ways would open a gap.
    const auto box = engine::MakeBox();
    for (const engine::Vertex& v : box->GetVertices()) {
        EXPECT_NEAR(glm::dot(v.smoothNormal, glm::normalize(v.position)), 1.0F, 1e-4F);
    }
}

TEST(Primitives, UnknownNamesGiveNothingAndBadIndicesAreRefused) {
    EXPECT_EQ(engine::MakePrimitive("teapot"), nullptr);
    engine::Mesh mesh("broken");
    EXPECT_THROW(mesh.SetGeometry({engine::Vertex{}}, {0, 1, 0}), std::invalid_argument);
}

}  // namespace

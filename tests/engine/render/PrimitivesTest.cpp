// The meshes made in code: closed, facing outwards, of the documented size and vertex count.
#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <glm/gtc/constants.hpp>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/render/Primitives.h"

namespace {

// Runs a table of shapes through one parameterised test and covers with separate tests what a
// table row cannot express: refused sizes, a notched outline, facing, smooth normals and bad
// input. A row holds the expected bounds, volume and counts, and the test gets its mesh either
// from the row's own builder function or by looking up the row's name. It checks the counts first,
// since the later loops index triangles without bounds checks, then compares winding with normals,
// then bounds and texture coordinates. Rows marked closed also go through the volume and edge
// helpers, which read the same vertex and index arrays.
struct Shape {
    const char* name;
    // False skips the volume and edge checks, as for the plane and the quad, which enclose nothing
    // and give their volume as 0.
    bool closed;
    glm::vec3 boundsMin;
    glm::vec3 boundsMax;
    float volume;  // of the ideal solid; the tessellated one comes close
    // Counts stored vertices, not distinct corners: the box has 8 corners but 24 vertices, four
    // for each of its six faces.
    std::size_t vertices;
    std::size_t triangles;
    // How to make it; empty for a named primitive.
    std::function<std::shared_ptr<engine::Mesh>()> make;
};

// Runs a build function on a fresh builder and finishes it into a mesh, so a table row needs no
// more than the one Build call. An exception from the build passes straight through to the test.
std::shared_ptr<engine::Mesh> Built(const std::function<void(engine::MeshBuilder&)>& build) {
    engine::MeshBuilder b;
    build(b);
    return b.Finish("built");
}

// The volume enclosed by a mesh's triangles: positive when they wind around it facing outwards.
float SignedVolume(const engine::Mesh& mesh) {
    const auto& v = mesh.GetVertices();
    const auto& i = mesh.GetIndices();
    float volume = 0.0F;
    // Written as t + 2 < size because size - 2 would wrap round to a huge unsigned number for an
    // empty index list.
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        // Each triangle and the origin span a tetrahedron of signed volume a . (b x c) / 6. Over a
        // closed mesh the parts outside the solid cancel, so the origin need not lie inside it;
        // the L extrusion has it on its boundary.
        volume += glm::dot(v[i[t]].position, glm::cross(v[i[t + 1]].position, v[i[t + 2]].position)) / 6.0F;
    }
    return volume;
}

// Closed: welded by position, every edge is walked once each way by the triangles on its two sides, so
// nothing shows through a gap and no face is doubled.
std::string FirstOpenEdge(const engine::Mesh& mesh) {
    const auto& v = mesh.GetVertices();
    const auto& i = mesh.GetIndices();
    auto key = [&](std::uint32_t index) {
        // Rounding to a grid of 1e-4 gives vertices at one place the same key even when they are
        // stored apart for different normals or texture coordinates. A coordinate of 0.5 becomes
        // 5000.
        const glm::ivec3 q = glm::ivec3(glm::round(v[index].position * 1e4F));
        return std::tuple<int, int, int>(q.x, q.y, q.z);
    };
    std::map<std::pair<std::tuple<int, int, int>, std::tuple<int, int, int>>, int> walked;
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        for (int e = 0; e < 3; ++e) {
            // The key is directed, from corner e to the next, and a new entry starts at zero. The
            // remainder closes the triangle: e = 2 gives the edge from the third corner back to
            // the first.
            ++walked[{key(i[t + static_cast<std::size_t>(e)]),
                      key(i[t + static_cast<std::size_t>((e + 1) % 3)])}];
        }
    }
    for (const auto& [edge, count] : walked) {
        const auto back = walked.find({edge.second, edge.first});
        // A count of 2 means two triangles run along the edge in the same direction, from a
        // doubled face or a flipped neighbour. A missing reverse edge means nothing adjoins on the
        // other side.
        if (count != 1 || back == walked.end() || back->second != 1) {
            const auto [x, y, z] = edge.first;
            // The coordinates are the rounded keys, so 5000 in the message stands for 0.5.
            return "edge from (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(z) +
                   ") e-4 walked " + std::to_string(count) + " times, back " +
                   std::to_string(back == walked.end() ? 0 : back->second);
        }
    }
    return "";
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Shape.
// Without it a failing row would be printed as raw bytes.
void PrintTo(const Shape& c, std::ostream* out) {
    *out << c.name;
}

class PrimitiveShapes : public testing::TestWithParam<Shape> {};

TEST_P(PrimitiveShapes, TrianglesFaceAlongTheirNormalsAndTheBoundsAreAsDocumented) {
    const Shape& shape = GetParam();
    // An empty function tests as false, so such a row's name must be one MakePrimitive knows. For
    // the other rows the name is just a label.
    auto mesh = shape.make ? shape.make() : engine::MakePrimitive(shape.name);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertices().size(), shape.vertices);
    EXPECT_EQ(mesh->GetIndices().size(), shape.triangles * 3);
    // An empty mesh would pass the loops below without checking anything, and a count that is no
    // multiple of three would make them read past the end.
    ASSERT_FALSE(mesh->GetIndices().empty());
    ASSERT_EQ(mesh->GetIndices().size() % 3, 0U);
    const auto& v = mesh->GetVertices();
    const auto& i = mesh->GetIndices();
    for (std::size_t t = 0; t < i.size(); t += 3) {
        const glm::vec3 cross =
            glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position);
        // The three normals are summed because they differ across a curved surface; the sum gives
        // the general direction the triangle should face.
        const glm::vec3 normal = v[i[t]].normal + v[i[t + 1]].normal + v[i[t + 2]].normal;
        // The strict comparison also fails a triangle without area, whose cross product is zero.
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
        // Flat sides cut inside the curve: 16 sides cover about 97.5 percent of a circle and 24
        // about 98.9, both within the 5 percent allowed. A mesh wound inwards gives a negative
        // volume and fails.
        EXPECT_NEAR(SignedVolume(*mesh), shape.volume, shape.volume * 0.05F) << shape.name;
        EXPECT_EQ(FirstOpenEdge(*mesh), "");
    }
    // Texture coordinates stay in the picture and spread over it.
    glm::vec2 low(1.0F);
    // The limits start at opposite ends, so a mesh whose coordinates are all 0 leaves high at 0
    // and fails below.
    glm::vec2 high(0.0F);
    for (const engine::Vertex& vertex : v) {
        low = glm::min(low, vertex.uv);
        high = glm::max(high, vertex.uv);
    }
    EXPECT_NEAR(low.x, 0.0F, 1e-5F);
    EXPECT_NEAR(low.y, 0.0F, 1e-5F);
    EXPECT_NEAR(high.x, 1.0F, 1e-5F);
    EXPECT_NEAR(high.y, 1.0F, 1e-5F);
}

constexpr float kPi = glm::pi<float>();

// A box of sides s with its edges cut b deep: the box less a prism along each edge and most of a cube
// at each corner (a corner keeps a tetrahedron of b^3 / 6).
constexpr float BevelledVolume(float x, float y, float z, float b) {
    // The four edges along each axis lose b at both ends to the corners. A unit cube with b = 0.1
    // has 4 * (0.8 + 0.8 + 0.8) = 9.6 of edge left. Each side must be longer than 2b.
    const float edges = 4.0F * ((x - 2 * b) + (y - 2 * b) + (z - 2 * b));
    // For that cube this is 1 - 9.6 * 0.01 / 2 - 8 * 0.001 * 5 / 6, about 0.9453.
    return x * y * z - edges * b * b / 2.0F - 8.0F * (b * b * b - b * b * b / 6.0F);
}

// An L six points round, clockwise (the extrusion takes either winding).
const std::vector<glm::vec2> kEll = {{0, 0}, {0, 2}, {1, 2}, {1, 1}, {2, 1}, {2, 0}};

// Volumes come from the ideal formulas: the capsule is a cylinder of height 1 plus a sphere of
// radius 0.5, and the L is three unit squares times a depth of 0.5. The bevelled box's 44
// triangles are 12 on the faces, 24 on the edge strips and 8 at the corners. Names become part of
// the test names, so they must be unique and use letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Meshes, PrimitiveShapes,
    testing::Values(
        Shape{"box", true, {-0.5F, -0.5F, -0.5F}, {0.5F, 0.5F, 0.5F}, 1.0F, 24, 12, {}},
        Shape{"bevelbox",
              true,
              {-0.5F, -0.5F, -0.5F},
              {0.5F, 0.5F, 0.5F},
              BevelledVolume(1, 1, 1, 0.1F),
              96,
              44,
              {}},
        Shape{"plane", false, {-0.5F, 0.0F, -0.5F}, {0.5F, 0.0F, 0.5F}, 0.0F, 4, 2, {}},
        Shape{"quad", false, {-0.5F, -0.5F, 0.0F}, {0.5F, 0.5F, 0.0F}, 0.0F, 4, 2, {}},
        Shape{"cylinder", true, {-0.5F, -1.0F, -0.5F}, {0.5F, 1.0F, 0.5F}, kPi * 0.25F * 2.0F, 102, 96, {}},
        Shape{"sphere",
              true,
              {-0.5F, -0.5F, -0.5F},
              {0.5F, 0.5F, 0.5F},
              4.0F / 3.0F * kPi * 0.125F,
              425,
              720,
              {}},
        Shape{"capsule",
              true,
              {-0.5F, -1.0F, -0.5F},
              {0.5F, 1.0F, 0.5F},
              kPi * 0.25F + 4.0F / 3.0F * kPi * 0.125F,
              450,
              768,
              {}},
        Shape{"flatBevelbox",
              true,
              {-1.0F, -0.1F, -0.3F},
              {1.0F, 0.1F, 0.3F},
              BevelledVolume(2, 0.2F, 0.6F, 0.05F),
              96,
              44,
              [] { return Built([](auto& b) {
                       // The builder takes full side lengths while the row's bounds are half of
                       // them, so a side of 0.2 spans -0.1 to 0.1.
                       engine::BuildBevelBox(b, {2.0F, 0.2F, 0.6F}, 0.05F);
                   }); }},
        Shape{"cone",
              true,
              {-0.5F, -0.5F, -0.5F},
              {0.5F, 0.5F, 0.5F},
              kPi * 0.25F / 3.0F,
              76,
              48,
              [] { return Built([](auto& b) { engine::BuildCylinder(b, 0.5F, 0.0F, 1.0F, 24); }); }},
        Shape{"taperedCylinder",
              true,
              {-0.4F, -0.25F, -0.4F},
              {0.4F, 0.25F, 0.4F},
              kPi * 0.5F / 3.0F * (0.16F + 0.08F + 0.04F),
              70,
              64,
              [] { return Built([](auto& b) { engine::BuildCylinder(b, 0.4F, 0.2F, 0.5F, 16); }); }},
        Shape{"ellExtrusion",
              true,
              {0.0F, 0.0F, -0.25F},
              {2.0F, 2.0F, 0.25F},
              3.0F * 0.5F,
              36,
              20,
              [] { return Built([](auto& b) { engine::BuildExtrusion(b, kEll, 0.5F); }); }}),
    [](const testing::TestParamInfo<Shape>& param) { return std::string(param.param.name); });

// Sizes the shapes cannot be built at are refused with what is wrong, never built half.
TEST(Primitives, SizesThatMakeNoSolidAreRefused) {
    using Build = std::function<void(engine::MeshBuilder&)>;
    const std::pair<const char*, Build> cases[] = {
        {"bevel as deep as half the thinnest side",
         [](auto& b) {
             // Exactly half of 0.2, so the limit itself is refused: the faces across that side
             // would shrink to no width.
             engine::BuildBevelBox(b, {1, 0.2F, 1}, 0.1F);
         }},
        {"negative bevel",
         [](auto& b) {
             engine::BuildBevelBox(b, {1, 1, 1}, -0.01F);
         }},
        {"flat box",
         [](auto& b) {
             engine::BuildBox(b, {1, 0, 1});
         }},
        {"cylinder of no radius", [](auto& b) { engine::BuildCylinder(b, 0, 0, 1, 12); }},
        {"cylinder of two sides", [](auto& b) { engine::BuildCylinder(b, 0.5F, 0.5F, 1, 2); }},
        {"sphere of one stack", [](auto& b) { engine::BuildSphere(b, 0.5F, 8, 1); }},
        {"outline of two points",
         [](auto& b) {
             engine::BuildExtrusion(b, {{0, 0}, {1, 0}}, 1);
         }},
        {"bow tie",
         [](auto& b) {
             // The first and third edges cross at (1, 2/3). The signed area is -1.5, not zero, so
             // a test for zero area alone would let this outline through.
             engine::BuildExtrusion(b, {{0, 0}, {3, 2}, {3, 0}, {0, 1}}, 1);
         }},
        {"outline along a line",
         [](auto& b) {
             engine::BuildExtrusion(b, {{0, 0}, {1, 0}, {2, 0}}, 1);
         }},
        {"repeated point",
         [](auto& b) {
             engine::BuildExtrusion(b, {{0, 0}, {1, 0}, {1, 0}, {0, 1}}, 1);
         }},
        {"edge touching another",
         [](auto& b) {
             // The fourth point (1, 0) lies on the first edge, so the outline touches itself
             // without crossing.
             engine::BuildExtrusion(b, {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}}, 1);
         }},
        {"no depth", [](auto& b) { engine::BuildExtrusion(b, kEll, 0); }},
    };
    for (const auto& [what, build] : cases) {
        engine::MeshBuilder b;
        EXPECT_THROW(build(b), std::invalid_argument) << what;
        // The sizes have to be checked before any index is appended, or a caller that catches the
        // exception would keep half a shape in its builder.
        EXPECT_TRUE(b.indices.empty()) << what;
    }
}

// A concave outline with a notch: the ends are covered exactly, nothing fills the notch.
TEST(Primitives, AnExtrudedOutlineCoversItsOwnAreaAndNoMore) {
    // A 3 by 2 rectangle less a 1 by 1 notch at the top, which leaves an area of 5.
    const std::vector<glm::vec2> comb = {{0, 0}, {3, 0}, {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    engine::MeshBuilder b;
    engine::BuildExtrusion(b, comb, 1.0F);
    float frontArea = 0.0F;
    const auto& v = b.vertices;
    for (std::size_t t = 0; t + 2 < b.indices.size(); t += 3) {
        const engine::Vertex& a = v[b.indices[t]];
        // Picks out the end that faces -z; the sides and the other end have different normals.
        if (a.normal != glm::vec3(0, 0, -1)) {
            continue;
        }
        const glm::vec3 cross =
            glm::cross(v[b.indices[t + 1]].position - a.position, v[b.indices[t + 2]].position - a.position);
        frontArea += glm::length(cross) * 0.5F;
        // No triangle of the end reaches into the notch.
        const glm::vec3 centre =
            (a.position + v[b.indices[t + 1]].position + v[b.indices[t + 2]].position) / 3.0F;
        EXPECT_FALSE(centre.x > 1.0F && centre.x < 2.0F && centre.y > 1.0F) << centre.x << ", " << centre.y;
    }
    // A filled notch would give 6. The area and the centre test work together, since an overlap
    // could make up for a hole in the sum.
    EXPECT_NEAR(frontArea, 5.0F, 1e-4F);
}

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
        // The box is centred on the origin, so the direction to a corner is its outward diagonal.
        // A dot product of 1 between unit vectors means they agree, and so do the three vertices
        // stored at that corner.
        EXPECT_NEAR(glm::dot(v.smoothNormal, glm::normalize(v.position)), 1.0F, 1e-4F);
    }
}

TEST(Primitives, UnknownNamesGiveNothingAndBadIndicesAreRefused) {
    EXPECT_EQ(engine::MakePrimitive("teapot"), nullptr);
    engine::Mesh mesh("broken");
    // Three indices make a whole triangle, so the fault lies in index 1, which is out of range for
    // a single vertex.
    EXPECT_THROW(mesh.SetGeometry({engine::Vertex{}}, {0, 1, 0}), std::invalid_argument);
}

}  // namespace

// Props put together from sized shapes in content/meshes: one mesh per prop, parts where the recipe
// places them, tinted as it says, and facing out however they are turned or mirrored.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/render/MeshRecipe.h"
#include "engine/render/RenderResources.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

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

TEST(MeshRecipe, RepeatedPartsLandOnTheirGridTintedInTurn) {
    // A shelf board with two rows of three cans on it, red and white by turns.
    const auto mesh = engine::BuildMeshRecipe(R"({"parts": [
        {"shape": "box", "size": [1, 0.04, 0.4], "color": "#808080"},
        {"shape": "cylinder", "radius": 0.05, "height": 0.12, "segments": 8, "position": [-0.3, 0.08, -0.1],
         "repeat": [3, 1, 2], "step": [0.3, 0, 0.2], "colors": ["#FF0000", "#FFFFFF"]}]})",
                                              "Shelf", "meshes/Shelf.json");
    EXPECT_EQ(mesh->GetName(), "Shelf");
    EXPECT_NEAR(mesh->GetBoundsMin().x, -0.5F, 1e-5F);
    EXPECT_NEAR(mesh->GetBoundsMax().x, 0.5F, 1e-5F);
    EXPECT_NEAR(mesh->GetBoundsMax().y, 0.14F, 1e-5F);
    EXPECT_NEAR(mesh->GetBoundsMin().z, -0.2F, 1e-5F);
    // Every can is where the grid puts it and has the colour of its turn: x, then z, in order.
    const std::size_t board = 24;
    const std::size_t perCan = 2 * 9 + 2 * 10;
    ASSERT_EQ(mesh->GetVertices().size(), board + 6 * perCan);
    const glm::vec3 red(1, 0, 0);
    const glm::vec3 white(1, 1, 1);
    int copy = 0;
    for (int x = 0; x < 3; ++x) {
        for (int z = 0; z < 2; ++z, ++copy) {
            glm::vec3 low(1e9F);
            glm::vec3 high(-1e9F);
            std::set<std::tuple<float, float, float>> colours;
            for (std::size_t k = 0; k < perCan; ++k) {
                const engine::Vertex& vertex =
                    mesh->GetVertices()[board + static_cast<std::size_t>(copy) * perCan + k];
                low = glm::min(low, vertex.position);
                high = glm::max(high, vertex.position);
                colours.insert({vertex.color.r, vertex.color.g, vertex.color.b});
            }
            const glm::vec3 centre = (low + high) * 0.5F;
            EXPECT_NEAR(centre.x, -0.3F + 0.3F * static_cast<float>(x), 1e-4F) << copy;
            EXPECT_NEAR(centre.z, -0.1F + 0.2F * static_cast<float>(z), 1e-4F) << copy;
            const glm::vec3 expected = copy % 2 == 0 ? red : white;
            EXPECT_EQ(colours,
                      (std::set<std::tuple<float, float, float>>{{expected.r, expected.g, expected.b}}))
                << copy;
        }
    }
    EXPECT_EQ(mesh->GetVertices().front().color,
              glm::vec4(128.0F / 255.0F, 128.0F / 255.0F, 128.0F / 255.0F, 1));
}

TEST(MeshRecipe, TurnedSquashedAndMirroredPartsStillFaceOutwards) {
    struct Case {
        const char* placing;
        float volume;
    };
    const Case cases[] = {
        {R"("rotation": [0, 90, 0])", 0.5F},
        {R"("rotation": [30, 45, 60], "scale": [2, 0.5, 1])", 0.5F},
        {R"("scale": [-1, 1, 1])", 0.5F},
        {R"("scale": [-1, -2, 1])", 1.0F},
    };
    for (const Case& c : cases) {
        const std::string text =
            std::string(R"({"parts": [{"shape": "extrude", "outline": [[0, 0], [1, 0], [0, 1]],
                                                 "depth": 1, )") +
            c.placing + "}]}";
        const auto mesh = engine::BuildMeshRecipe(text, "Wedge", "meshes/Wedge.json");
        EXPECT_NEAR(SignedVolume(*mesh), c.volume, 1e-4F) << c.placing;
        // Each normal points away from the solid's middle, as the triangles it belongs to do.
        const auto& v = mesh->GetVertices();
        glm::vec3 middle(0.0F);
        for (const engine::Vertex& vertex : v) {
            middle += vertex.position / static_cast<float>(v.size());
        }
        const auto& i = mesh->GetIndices();
        for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
            const glm::vec3 centre = (v[i[t]].position + v[i[t + 1]].position + v[i[t + 2]].position) / 3.0F;
            const glm::vec3 cross =
                glm::cross(v[i[t + 1]].position - v[i[t]].position, v[i[t + 2]].position - v[i[t]].position);
            EXPECT_GT(glm::dot(cross, v[i[t]].normal), 0.0F) << c.placing << " triangle " << t / 3;
            EXPECT_GT(glm::dot(centre - middle, v[i[t]].normal), 0.0F) << c.placing << " triangle " << t / 3;
        }
    }
}

TEST(MeshRecipe, TheResourcesFindRecipesBesideThePrimitivesAndShareThem) {
    render_test::TempContent content;
    std::filesystem::create_directories(content.Root() / "meshes");
    content.Write("meshes/Crate.json", R"({"parts": [{"shape": "bevelbox", "size": [0.6, 0.4, 0.4]}]})");
    // A recipe cannot stand in for a primitive: the built-in keeps its name.
    content.Write("meshes/box.json", R"({"parts": [{"shape": "box", "size": [5, 5, 5]}]})");
    engine::RenderResources resources(content.Root(), {}, "/nonexistent.ttf");
    const auto crate = resources.GetMesh("Crate", {"a test", ""});
    EXPECT_NEAR(crate->GetBoundsMax().x, 0.3F, 1e-5F);
    EXPECT_EQ(resources.GetMesh("Crate", {"another test", ""}), crate);
    EXPECT_NEAR(resources.GetMesh("box", {"a test", ""})->GetBoundsMax().x, 0.5F, 1e-5F);
}

}  // namespace

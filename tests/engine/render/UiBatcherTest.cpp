// The interface's draw list as the renderer batches it: how many draw calls, with which picture and
// clip, and what the null device counts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderResources.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiBatcher.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::DrawClip;
using engine::DrawGlyph;
using engine::DrawQuad;
using engine::DrawText;
using engine::UiDrawList;

// Draw lists written by hand, in screen pixels of a 640 x 360 screen.
class ListWriter {
public:
    // The list keeps the atlas by address and the writer keeps the list by reference, so both must
    // outlive their use. Commands already in the list stay, and new ones go behind them.
    explicit ListWriter(UiDrawList& list, const engine::GlyphAtlas& atlas) : list_(list) {
        list_.screenSize = {640.0F, 360.0F};
        list_.atlas = &atlas;
    }
    // The sprite name is left as it is by default, which marks a quad that samples no picture.
    ListWriter& Solid(glm::vec2 min = {10, 10}, glm::vec2 max = {50, 30}, glm::vec4 color = glm::vec4(1.0F)) {
        DrawQuad quad;
        quad.min = min;
        quad.max = max;
        quad.color = color;
        list_.commands.emplace_back(quad);
        return *this;
    }
    ListWriter& Sprite(std::string_view name, glm::vec2 min = {60, 10}, glm::vec2 max = {90, 40},
                       glm::vec4 color = glm::vec4(1.0F)) {
        DrawQuad quad;
        quad.min = min;
        quad.max = max;
        quad.color = color;
        quad.sprite = name;
        list_.commands.emplace_back(quad);
        return *this;
    }
    // Adds a run of glyphs to the list's shared glyph array and one command that names the run by
    // start and length. Text(5) followed by Text(7) gives the ranges 0 with 5 glyphs and 5 with 7
    // glyphs.
    ListWriter& Text(int glyphs, glm::vec2 at = {100, 100}) {
        DrawText text;
        // Must be read before the loop appends, because the current size is the index of this
        // text's first glyph.
        text.firstGlyph = list_.glyphs.size();
        text.glyphCount = static_cast<std::size_t>(glyphs);
        for (int i = 0; i < glyphs; ++i) {
            DrawGlyph glyph;
            // Glyphs are 10 pixels wide and start 12 apart, so three of them at x 100 reach from
            // 100 to 134 with gaps of 2.
            glyph.min = at + glm::vec2(12.0F * static_cast<float>(i), 0.0F);
            glyph.max = glyph.min + glm::vec2(10.0F, 16.0F);
            glyph.uvMin = {0.0F, 0.0F};
            glyph.uvMax = {0.5F, 0.5F};
            list_.glyphs.push_back(glyph);
        }
        list_.commands.emplace_back(text);
        return *this;
    }
    // The clip holds for the commands written after it, until another clip or NoClip takes its
    // place.
    ListWriter& Clip(glm::vec2 min, glm::vec2 max) {
        list_.commands.emplace_back(DrawClip{true, min, max});
        return *this;
    }
    // Lets a test set a field the writers take no argument for, such as the tilt. The list must
    // hold a command already, and the reference is meant for use before the next one is added.
    engine::DrawCommand& Last() { return list_.commands.back(); }
    ListWriter& NoClip() {
        list_.commands.emplace_back(DrawClip{});
        return *this;
    }

private:
    UiDrawList& list_;
};

// An atlas as a font places it: each call is a new placing, whose bitmap is drawn on demand.
engine::GlyphAtlas SmallAtlas(std::uint8_t coverage = 200) {
    // Static, so the count runs on across tests and two atlases from here do not share a
    // generation. The first one gets 1.
    static std::uint64_t generation = 0;
    engine::GlyphAtlas atlas;
    atlas.width = 8;
    atlas.height = 4;
    atlas.generation = ++generation;
    // One byte for each texel of the 8 by 4 atlas, which makes 32. The coverage is captured by
    // value, because the function runs after this call has returned.
    atlas.draw = [coverage] { return std::vector<std::uint8_t>(32, coverage); };
    return atlas;
}

class Batching : public testing::Test {
protected:
    Batching() : resources(std::filesystem::path(NS_SOURCE_DIR) / "content", {}, "/nonexistent.ttf") {}

    // Refills the shared list from empty and batches it for the target. The result refers to the
    // batcher's own batches, so a test must read it before it builds again.
    const std::vector<engine::UiBatch>& Build(const std::function<void(ListWriter&)>& write,
                                              glm::ivec2 target = {640, 360}) {
        list.Clear();
        ListWriter writer(list, atlas);
        write(writer);
        batcher.Build(list, target);
        return batcher.GetBatches();
    }
    // The pointer serves to compare identity: the resources must hand out the same texture object
    // for a name here as they did to the batcher.
    const engine::Texture* Named(std::string_view name) {
        return resources.GetTexture(name, {"a test", ""}).get();
    }

    // The order matters: the batcher is constructed from the resources, so they must be declared
    // before it and are destroyed after it.
    engine::RenderResources resources;
    engine::UiBatcher batcher{resources};
    engine::GlyphAtlas atlas = SmallAtlas();
    UiDrawList list;
};

// The two vectors run in parallel, with one entry for each expected batch, so their lengths must
// agree.
struct BatchCase {
    std::string name;
    std::function<void(ListWriter&)> write;
    std::vector<std::string> pictures;  // per batch: "grey", "black", "atlas" or "" for nothing sampled
    std::vector<bool> clipped;
};

// A new batch starts where the picture or the effective clip changes. Solid quads sample nothing
// and can therefore join a neighbour of whatever picture, before or after it, which is why a
// button's background and its label share a draw call.
TEST_F(Batching, ConsecutivePrimitivesSharingPictureAndClipGoIntoOneDrawCall) {
    const std::vector<BatchCase> cases = {
        {"buttons: solid backgrounds and their labels",
         [](ListWriter& w) { w.Solid().Text(5).Solid().Text(7).Solid().Text(3); },
         {"atlas"},
         {false}},
        {"two textures alternate",
         [](ListWriter& w) { w.Sprite("grey").Sprite("grey").Sprite("black").Sprite("grey"); },
         {"grey", "black", "grey"},
         {false, false, false}},
        {"a solid quad between two of one texture",
         [](ListWriter& w) { w.Sprite("grey").Solid().Sprite("grey"); },
         {"grey"},
         {false}},
        {"solid first, then a texture",
         [](ListWriter& w) { w.Solid().Solid().Sprite("black"); },
         {"black"},
         {false}},
        {"two textures and a clip change",
         [](ListWriter& w) {
             // Four batches: grey, then the atlas because the picture changes, then the atlas
             // again because the clip changes although the picture does not, then grey without a
             // clip.
             w.Sprite("grey").Text(4).Clip({0, 0}, {300, 200}).Text(4).NoClip().Sprite("grey");
         },
         {"grey", "atlas", "atlas", "grey"},
         {false, false, true, false}},
        {"a clip over the whole screen cuts nothing",
         [](ListWriter& w) {
             // The clip reaches past all four edges of the 640 x 360 screen, so it has no effect,
             // and the three sprites stay together without a scissor.
             w.Sprite("grey").Clip({-10, -10}, {700, 400}).Sprite("grey").NoClip().Sprite("grey");
         },
         {"grey"},
         {false}},
        {"a clip without area hides what follows it",
         [](ListWriter& w) {
             // The clip runs from x 50 to x 50 and has no width, so the sprite and the text under
             // it leave no batch. Drawing resumes after NoClip.
             w.Clip({50, 50}, {50, 90}).Sprite("grey").Text(3).NoClip().Sprite("black");
         },
         {"black"},
         {false}},
        {"what does not show is left out",
         [](ListWriter& w) {
             // Three reasons to drop a quad: the first has alpha 0, the second starts at x 700 on
             // a screen 640 wide, and the third lies at 200 under a clip that ends at 100.
             w.Sprite("grey", {10, 10}, {20, 20}, glm::vec4(1, 1, 1, 0))
                 .Sprite("black", {700, 10}, {720, 20})
                 .Clip({0, 0}, {100, 100})
                 .Sprite("black", {200, 200}, {240, 240})
                 .NoClip();
         },
         {},
         {}},
        {"nothing at all", [](ListWriter& w) { (void)w; }, {}, {}},
    };
    for (const BatchCase& test : cases) {
        SCOPED_TRACE(test.name);
        const auto& batches = Build(test.write);
        ASSERT_EQ(batches.size(), test.pictures.size());
        // Sum of the index counts so far, which is where the next batch has to start.
        std::uint32_t next = 0;
        for (std::size_t i = 0; i < batches.size(); ++i) {
            // Turns the case's word into a texture pointer: empty means none, "atlas" the
            // batcher's own texture, and other words a texture from the resources. This runs after
            // the build, so the atlas texture is the one that build used.
            const engine::Texture* expected = test.pictures[i].empty()      ? nullptr
                                              : test.pictures[i] == "atlas" ? batcher.GetAtlasTexture().get()
                                                                            : Named(test.pictures[i]);
            EXPECT_EQ(batches[i].texture, expected) << "batch " << i;
            EXPECT_EQ(batches[i].scissor.has_value(), test.clipped[i]) << "batch " << i;
            // The batches run through the mesh in order, without gaps.
            EXPECT_EQ(batches[i].firstIndex, next);
            EXPECT_GT(batches[i].indexCount, 0U);
            next += batches[i].indexCount;
        }
        // The last batch must end where the index list ends, so that no triangle is left undrawn.
        EXPECT_EQ(next, batcher.GetMesh().GetIndices().size());
    }
}

TEST_F(Batching, TheListsScreenIsStretchedOverTheTargetClipsIncluded) {
    const auto& batches = Build(
        [](ListWriter& w) {
            // The target is twice the list's screen in both directions. The clip becomes 20.4 to
            // 220 across and 40 to 141 down. Its left edge is rounded down to 20, which gives a
            // scissor at 20, 40 that is 200 wide and 101 high.
            w.Clip({10.2F, 20}, {110, 70.5F}).Solid({20, 30}, {40, 50});
        },
        {1280, 720});
    ASSERT_EQ(batches.size(), 1U);
    ASSERT_TRUE(batches[0].scissor.has_value());
    // Whole pixels that cover the clip.
    EXPECT_EQ(*batches[0].scissor, (engine::ScissorRect{20, 40, 200, 101}));
    const auto& vertices = batcher.GetMesh().GetVertices();
    ASSERT_EQ(vertices.size(), 4U);
    // Vertices 0 and 2 are opposite corners: (20, 30) and (40, 50), both doubled.
    EXPECT_EQ(glm::vec2(vertices[0].position), glm::vec2(40, 60));
    EXPECT_EQ(glm::vec2(vertices[2].position), glm::vec2(80, 100));
    // A solid quad samples nothing.
    EXPECT_EQ(vertices[0].normal.x, 0.0F);
}

// A tilted picture (the ending's photographs) turns about its centre, counter-clockwise as seen on a
// screen whose y runs down; its picture turns with it.
TEST_F(Batching, ATiltedQuadTurnsItsCornersAboutItsCentreCounterClockwise) {
    Build([](ListWriter& w) {
        w.Sprite("grey", {20, 30}, {40, 50});
        // Set on the command after it was written, since Sprite takes no tilt. The variant must
        // hold a DrawQuad here, or std::get throws.
        std::get<DrawQuad>(w.Last()).tilt = 90.0F;
    });
    const auto& vertices = batcher.GetMesh().GetVertices();
    ASSERT_EQ(vertices.size(), 4U);
    // The corners come in the order top left, top right, bottom right, bottom left. About the
    // centre (30, 40) the first one, (20, 30), lies at (-10, -10); a quarter turn takes that to
    // (-10, 10), which is (20, 50) on the screen.
    const std::vector<glm::vec2> expected{{20, 50}, {20, 30}, {40, 30}, {40, 50}};
    for (std::size_t i = 0; i < 4; ++i) {
        // The turn goes through floating-point sines and cosines, so the corners are compared with
        // a tolerance.
        EXPECT_NEAR(vertices[i].position.x, expected[i].x, 1e-4F) << "corner " << i;
        EXPECT_NEAR(vertices[i].position.y, expected[i].y, 1e-4F) << "corner " << i;
    }
    EXPECT_EQ(vertices[0].uv, glm::vec2(0.0F, 1.0F)) << "the picture's top left stays on the first corner";
}

TEST_F(Batching, SpritesKeepTheirTopRowAtTheTopAndGlyphsSampleTheAtlas) {
    Build([](ListWriter& w) { w.Sprite("grey", {0, 0}, {10, 10}).Text(1, {20, 20}); });
    const auto& vertices = batcher.GetMesh().GetVertices();
    // Four vertices for each quad: 0 to 3 belong to the sprite, 4 to 7 to the glyph.
    ASSERT_EQ(vertices.size(), 8U);
    // Textures reach the device bottom row first, so the picture's top (uv y 0) is v = 1 on screen top.
    EXPECT_EQ(vertices[0].position.y, 0.0F);
    EXPECT_EQ(vertices[0].uv, glm::vec2(0.0F, 1.0F));
    // The bottom right corner: u stays 1, while v is flipped from 1 to 0.
    EXPECT_EQ(vertices[2].uv, glm::vec2(1.0F, 0.0F));
    EXPECT_EQ(vertices[4].uv, glm::vec2(0.0F, 1.0F));
    // The glyph's uvMax is (0.5, 0.5), and flipping v gives 1 - 0.5, so the value looks unchanged.
    EXPECT_EQ(vertices[6].uv, glm::vec2(0.5F, 0.5F));
    // The x of the normal tells whether a vertex samples the picture: 1 for sprites and glyphs, 0
    // for solid quads. Being kept per vertex, it lets both kinds share one batch.
    EXPECT_EQ(vertices[0].normal.x, 1.0F);
    EXPECT_EQ(vertices[4].normal.x, 1.0F);
}

TEST_F(Batching, TheAtlasBecomesATextureOnceAndAgainOnlyWhenItChanges) {
    Build([](ListWriter& w) { w.Text(2); });
    const auto texture = batcher.GetAtlasTexture();
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->GetWidth(), 8);
    ASSERT_EQ(texture->GetHeight(), 4);
    // One byte a texel: the coverage, which the device shows as the alpha of white.
    ASSERT_TRUE(texture->IsCoverage());
    ASSERT_EQ(texture->GetCoverage().size(), 32U);
    // The texel in row 2, column 3 of a picture 8 wide. The atlas is filled evenly, so it holds
    // the 200 that SmallAtlas uses by default.
    EXPECT_EQ(texture->GetCoverage()[2 * 8 + 3], 200);
    EXPECT_FALSE(texture->GetMipmaps());
    const auto version = texture->GetVersion();

    // Two other lists with the same atlas generation, the second without text. Neither may fill
    // the texture again.
    Build([](ListWriter& w) { w.Text(3).Solid(); });
    Build([](ListWriter& w) { w.Solid(); });
    EXPECT_EQ(batcher.GetAtlasTexture(), texture);
    EXPECT_EQ(texture->GetVersion(), version) << "the same atlas was made into a texture again";

    // Assigned in place, so the list still points to the same object and the size is the same too.
    // What differs is the generation and the coverage.
    atlas = SmallAtlas(90);  // the font drew its atlas anew
    Build([](ListWriter& w) { w.Text(1); });
    // The texture object stays and takes the new coverage, which shows in its higher version.
    EXPECT_EQ(batcher.GetAtlasTexture(), texture);
    EXPECT_GT(texture->GetVersion(), version);
    ASSERT_FALSE(texture->GetCoverage().empty());
    EXPECT_EQ(texture->GetCoverage()[0], 90);
}

TEST_F(Batching, AWhiteSpriteShowsTheQuadsColourAndAMissingOneIsAContentError) {
    const glm::vec4 red(1, 0, 0, 0.5F);
    // The sprite named "white" is batched like a solid quad: no texture, the colour in its
    // vertices, and one batch together with the solid quad after it.
    const auto& batches = Build([&](ListWriter& w) { w.Sprite("white", {0, 0}, {10, 10}, red).Solid(); });
    ASSERT_EQ(batches.size(), 1U);
    EXPECT_EQ(batches[0].texture, nullptr);
    EXPECT_EQ(batcher.GetMesh().GetVertices()[0].color, red);
    EXPECT_EQ(batcher.GetMesh().GetVertices()[0].normal.x, 0.0F);
    try {
        Build([&](ListWriter& w) { w.Sprite("no_such_icon", {0, 0}, {10, 10}, red); });
        // Reached when the build does not throw. FAIL records the failure and returns from the
        // test, so the handler below is not entered.
        FAIL() << "the missing sprite was drawn";
    } catch (const engine::ContentError& error) {
        EXPECT_EQ(error.File(), "an interface image");
        EXPECT_NE(error.Fault().find("no texture 'no_such_icon'"), std::string::npos) << error.what();
    }
}

// The area of the triangles, and whether every vertex lies in the box.
struct Coverage {
    float area = 0.0F;
    // Starts true, so a mesh without vertices counts as inside; the area is what tells an empty
    // mesh from a right one.
    bool inside = true;
};

// Adds up the triangles one by one, so overlapping ones would count twice and push the area over
// the expected value.
Coverage Cover(const engine::Mesh& mesh, glm::vec2 boxMin, glm::vec2 boxMax) {
    Coverage coverage;
    const auto& v = mesh.GetVertices();
    const auto& index = mesh.GetIndices();
    for (std::size_t i = 0; i + 2 < index.size(); i += 3) {
        const glm::vec2 a(v[index[i]].position);
        const glm::vec2 b(v[index[i + 1]].position);
        const glm::vec2 c(v[index[i + 2]].position);
        // Half the cross product of two edges, made positive so that the winding does not matter.
        // The triangle (50, 30), (50, 0), (100, 0) gives 1500 * 0.5 = 750.
        coverage.area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5F;
    }
    for (const auto& vertex : v) {
        const glm::vec2 p(vertex.position);
        coverage.inside = coverage.inside && p.x >= boxMin.x - 1e-3F && p.y >= boxMin.y - 1e-3F &&
                          p.x <= boxMax.x + 1e-3F && p.y <= boxMax.y + 1e-3F;
    }
    return coverage;
}

// The area must be the fill amount times the image's 6000 square pixels, and the box shows on
// which side it lies. An eighth ends exactly in the top right corner, with area 750; a true 45
// degree angle would meet the top edge at x 80 and give 450.
TEST_F(Batching, ARadialFillKeepsItsShareOfTheImageClockwiseFromItsOrigin) {
    struct Case {
        float amount;
        // In the cases below 0 starts at the top, 1 at the right and 3 at the left.
        int origin;
        glm::vec2 boxMin;  // where all of it lies (a quadrant or a half of the 0..100 x 0..60 image)
        glm::vec2 boxMax;
        float area;
    };
    const std::vector<Case> cases = {
        {0.25F, 0, {50, 0}, {100, 30}, 1500.0F},  // from the top to the right
        {0.5F, 1, {0, 30}, {100, 60}, 3000.0F},   // from the right through the bottom
        {0.25F, 3, {0, 0}, {50, 30}, 1500.0F},    // from the left up to the top
        {0.75F, 0, {0, 0}, {100, 60}, 4500.0F},   // three quarters
        {0.125F, 0, {50, 0}, {100, 30}, 750.0F},  // to the top right corner: the image counts as square
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(testing::Message() << "amount " << test.amount << " from " << test.origin);
        list.Clear();
        list.screenSize = {640, 360};
        DrawQuad quad;
        quad.min = {0, 0};
        quad.max = {100, 60};
        quad.radial = engine::FillMethod::Radial360;
        quad.fillAmount = test.amount;
        quad.fillOrigin = test.origin;
        list.commands.emplace_back(quad);
        batcher.Build(list, {640, 360});
        const Coverage coverage = Cover(batcher.GetMesh(), test.boxMin, test.boxMax);
        EXPECT_TRUE(coverage.inside);
        EXPECT_NEAR(coverage.area, test.area, 1.0F);
    }
}

// A list the interface hands over again unchanged (its revision) keeps the mesh: nothing is laid out
// or sent to the device again. A new revision, another target size or a list made by hand is built.
TEST_F(Batching, TheSameRevisionKeepsTheMeshAndAnythingElseBuildsIt) {
    struct Step {
        const char* what;
        // 0 stands for a list made by hand, which is built each time.
        std::uint64_t revision;
        glm::ivec2 target;
        bool built;
    };
    // The order matters: each step is judged against the revision and target of the step before
    // it, as one batcher goes through them all.
    const std::vector<Step> steps{
        {"first list", 7, {640, 360}, true},          {"the same again", 7, {640, 360}, false},
        {"a new revision", 8, {640, 360}, true},      {"a resized target", 8, {1280, 720}, true},
        {"the same again", 8, {1280, 720}, false},    {"made by hand", 0, {1280, 720}, true},
        {"made by hand again", 0, {1280, 720}, true},
    };
    // Written once, before the loop. The commands do not change between the steps, so what decides
    // about a rebuild is the revision and the target size.
    ListWriter(list, atlas).Solid().Text(3).Sprite("grey");
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        list.revision = step.revision;
        // Taken before the build, because a changed mesh version is the sign that the mesh was
        // laid out again.
        const std::uint64_t version = batcher.GetMesh().GetVersion();
        batcher.Build(list, step.target);
        EXPECT_EQ(batcher.GetMesh().GetVersion() != version, step.built);
        // The solid quad and the text make one batch, the grey sprite the other. They must be
        // there also when the mesh was kept.
        ASSERT_EQ(batcher.GetBatches().size(), 2U);
        // Vertex 1 is the solid quad's top right corner, at x 50 in the list: 50 on a target 640
        // wide, 100 on one 1280 wide.
        const float right = batcher.GetMesh().GetVertices().at(1).position.x;
        EXPECT_FLOAT_EQ(right, 50.0F * static_cast<float>(step.target.x) / 640.0F)
            << "laid out for its target";
    }
}

TEST(UiOnTheNullDevice, TheRendererCountsTheInterfacesDrawCallsWithoutDrawing) {
    engine::Renderer renderer(std::make_unique<engine::NullRenderDevice>(glm::ivec2(1280, 720)),
                              {std::filesystem::path(NS_SOURCE_DIR) / "content", {}});
    engine::World world;
    world.GetServices().renderer = &renderer;
    renderer.Render(world);
    EXPECT_EQ(renderer.GetStats().uiDrawCalls, 0) << "nothing draws an interface without a source";

    const engine::GlyphAtlas atlas = SmallAtlas();
    int asked = 0;
    bool empty = false;
    UiDrawList list;
    // Three draw calls: the solid quad with the first text, the clipped grey sprite, and the last
    // text. The two texts share the atlas but cannot join across the sprite between them.
    ListWriter(list, atlas).Solid().Text(12).Clip({0, 0}, {100, 100}).Sprite("grey").NoClip().Text(3);
    const UiDrawList nothing;
    // The source returns a pointer, so the lists must live on while the renderer uses them. It
    // captures by reference, so setting empty later changes what the next frame gets.
    renderer.SetUiListSource([&](engine::World& from) {
        EXPECT_EQ(&from, &world);
        ++asked;
        return empty ? &nothing : &list;
    });
    renderer.Render(world);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(renderer.GetStats().uiDrawCalls, 3);
    EXPECT_EQ(renderer.GetStats().drawCalls, 0) << "the interface is counted on its own";

    empty = true;  // a world whose interface shows nothing
    renderer.Render(world);
    EXPECT_EQ(renderer.GetStats().uiDrawCalls, 0);
}

}  // namespace

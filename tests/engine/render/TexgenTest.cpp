// Runs the texgen tool as the build does: a recipe file in, albedo pictures and normal maps out, read
// back by the renderer's own picture loader.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>

#include "engine/render/Image.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

const std::filesystem::path kTexgen = std::filesystem::path(NS_BINARY_DIR) / "tools" / "bin" / "texgen";

struct ToolRun {
    int status;
    std::string errors;
};

// Runs the tool through the shell and waits for it. The single quotes keep paths with spaces
// whole, and the error stream goes to a file that is read once the tool has ended.
ToolRun Texgen(const std::filesystem::path& recipes, const std::filesystem::path& output,
               const std::filesystem::path& errors) {
    const std::string command = "'" + kTexgen.string() + "' '" + recipes.string() + "' '" + output.string() +
                                "' 2>'" + errors.string() + "'";
    const int raw = std::system(command.c_str());
    // The raw value packs more than the exit code, so it is unpacked first. A tool that did not
    // exit normally gives -1, which matches none of the codes the tests expect.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadText(errors)};
}

class TexgenTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a tool that was not built
        // shows up as this one message.
        ASSERT_TRUE(std::filesystem::exists(kTexgen)) << "build the texgen target first: " << kTexgen;
    }

    // A picture that cannot be read fails the test but still returns, as an empty image. Callers
    // therefore assert a size before they read texels.
    Image Load(const std::string& name) {
        std::string error;
        auto image = Image::Load(dir.Path() / "out" / (name + ".png"), error);
        EXPECT_TRUE(image) << name << ": " << error;
        return image ? *image : Image();
    }

    test::TempDir dir;
};

// Two tiles across and down on a 32-texel picture: the joints are the columns and rows around 0 and
// 16, sunk below the tiles.
constexpr const char* kTilesRecipe = R"({
  "surfaces": {
    "tiles": {
      "size": 32, "color": "#808080", "roughness": 0.25, "bump": 4,
      "layers": [{"type": "tiles", "count": [2, 2], "gap": 0.25, "color": "#202020", "height": -1,
                  "roughness": 1}]
    },
    "flat": {"size": 16, "color": "#C08040", "roughness": 0.5}
  }
})";

TEST_F(TexgenTest, EachSurfaceGivesAnAlbedoAndANormalMapWithTheRoughnessInItsAlpha) {
    test::WriteText(dir.Path() / "surfaces.json", kTilesRecipe);
    const ToolRun run = Texgen(dir.Path() / "surfaces.json", dir.Path() / "out", dir.Path() / "errors.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");

    const Image flat = Load("flat");
    const Image flatNormals = Load("flat_normal");
    ASSERT_EQ(flat.width, 16);
    ASSERT_EQ(flatNormals.width, 16);
    // The recipe's #C08040 in decimal: C0 is 192, 80 is 128, 40 is 64.
    EXPECT_EQ(flat.At(5, 5), glm::u8vec4(192, 128, 64, 255));
    // A surface without height faces straight out everywhere.
    EXPECT_EQ(flatNormals.At(5, 5), glm::u8vec4(128, 128, 255, 128));

    const Image tiles = Load("tiles");
    const Image normals = Load("tiles_normal");
    ASSERT_EQ(tiles.width, 32);
    ASSERT_EQ(normals.height, 32);
    // The middle of a tile: its own colour, flat, as rough as the surface.
    EXPECT_EQ(tiles.At(8, 8), glm::u8vec4(128, 128, 128, 255));
    // The alpha holds the roughness scaled to a byte: 0.25 * 255 = 63.75, rounded to 64. The joint
    // below has roughness 1 and so 255.
    EXPECT_EQ(normals.At(8, 8), glm::u8vec4(128, 128, 255, 64));
    // In the joint: the joint's colour and roughness.
    EXPECT_EQ(tiles.At(16, 8), glm::u8vec4(32, 32, 32, 255));
    EXPECT_EQ(normals.At(16, 8).a, 255);
}

TEST_F(TexgenTest, TheTileEdgesTiltTowardTheJointsAndTheJointsWrapAroundThePicture) {
    test::WriteText(dir.Path() / "surfaces.json", kTilesRecipe);
    ASSERT_EQ(Texgen(dir.Path() / "surfaces.json", dir.Path() / "out", dir.Path() / "errors.txt").status, 0);
    const Image normals = Load("tiles_normal");
    ASSERT_EQ(normals.width, 32);

    // One texel to probe in row 8, the middle of a tile, where the tile's upper and lower edges
    // add no tilt.
    struct Edge {
        const char* where;
        int x;
        bool tiltsRight;  // the normal's x above 0, else below
    };
    // A tile's edge rises away from its joint, so it faces the joint: right of a joint the normal leans
    // left, left of one it leans right.
    const Edge edges[] = {
        {"right of the middle joint", 18, false},
        {"left of the middle joint", 13, true},
        {"right of the joint at the wrapped edge", 2, false},
        {"left of the joint at the wrapped edge", 29, true},
    };
    // The texel centres all lie 2.5 from the middle of a joint: 13.5 and 18.5 around 16, 2.5 right
    // of 0 and 29.5 left of 32. The last two agree only if the tool treats the picture's borders
    // as joined.
    for (const Edge& edge : edges) {
        const int x = normals.At(edge.x, 8).x;
        EXPECT_EQ(x > 128, edge.tiltsRight) << edge.where << ": " << x;
        // Both comparisons are needed. For an edge that should lean left, a flat 128 would pass
        // the first, since it is not above 128, and is caught only by this one.
        EXPECT_EQ(x < 128, !edge.tiltsRight) << edge.where << ": " << x;
    }
    // Up the picture is toward the top row: the texel above a joint leans down, the one below leans up.
    EXPECT_LT(normals.At(8, 13).y, 128) << "above the middle joint";
    EXPECT_GT(normals.At(8, 18).y, 128) << "below the middle joint";
    EXPECT_EQ(normals.At(8, 8).y, 128) << "in the middle of the tile";
}

// The layers include noise, speckles and scratches, whose details the recipe does not spell out.
// Two separate runs into different folders must still agree byte for byte, in the picture and in
// the normal map.
TEST_F(TexgenTest, SameRecipeGivesTheSameBytes) {
    test::WriteText(dir.Path() / "surfaces.json", R"({"surfaces": {"grime": {"size": 32, "layers": [
        {"type": "noise", "scale": [3, 2], "octaves": 4, "low": 0.3, "high": 0.7, "color": "#102030", "height": 0.5},
        {"type": "speckle", "density": 0.2, "color": "#FFFFFF80"},
        {"type": "scratches", "lines": 5, "length": 0.5, "width": 1.5, "height": -0.5, "roughness": 0.1},
        {"type": "band", "from": 0.8, "to": 1, "soft": 0.05, "color": "#000000"}]}}})");
    ASSERT_EQ(Texgen(dir.Path() / "surfaces.json", dir.Path() / "a", dir.Path() / "errors.txt").status, 0);
    ASSERT_EQ(Texgen(dir.Path() / "surfaces.json", dir.Path() / "b", dir.Path() / "errors.txt").status, 0);
    for (const char* file : {"grime.png", "grime_normal.png"}) {
        EXPECT_EQ(test::ReadText(dir.Path() / "a" / file), test::ReadText(dir.Path() / "b" / file)) << file;
    }
}

struct BadRecipe {
    const char* name;
    std::string recipe;
    const char* where;  // expected JSON path in the message
};

void PrintTo(const BadRecipe& c, std::ostream* out) {
    *out << c.name;
}

// Joins the fixture with its folder and the parameter, so the broken recipes run apart from the
// plain TexgenTest cases.
class TexgenBadRecipeTest : public TexgenTest, public ::testing::WithParamInterface<BadRecipe> {};

TEST_P(TexgenBadRecipeTest, OneMessageNamingFileAndPlaceAndNoPicture) {
    const std::filesystem::path recipes = dir.Path() / "broken.json";
    test::WriteText(recipes, GetParam().recipe);
    const ToolRun run = Texgen(recipes, dir.Path() / "out", dir.Path() / "errors.txt");

    // A bad recipe ends with 1, while wrong arguments end with 2.
    EXPECT_EQ(run.status, 1);
    // Exactly one line break means one message, so the tool must stop at the first fault or report
    // only one.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find(recipes.string() + ": "), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(GetParam().where), std::string::npos) << run.errors;
    // Many of the recipes set a valid surface named ok beside the fault. Its picture must be
    // absent too, so a recipe with one bad part leaves no half of its output behind.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out" / "ok.png"));
}

// Wraps one layer as the only layer of the surface bad, which is why the expected places for these
// cases begin with /surfaces/bad/layers/0.
std::string WithLayer(const std::string& layer) {
    return R"({"surfaces": {"ok": {"size": 16}, "bad": {"size": 16, "layers": [)" + layer + "]}}}";
}

// Places are JSON Pointers, in which a slash inside a key is written ~1, so ../up becomes ..~1up.
// Pictures must also repeat at their borders: with 3 columns the last and first tile would meet in
// the same colour, and 3 rows shifted by 0.5 add up to 1.5, not a whole tile. The name ok_normal
// is refused because the normal map of ok already takes it.
INSTANTIATE_TEST_SUITE_P(
    Recipes, TexgenBadRecipeTest,
    ::testing::Values(
        BadRecipe{"NotJson", R"({"surfaces": {"ok": )", "not valid JSON"},
        BadRecipe{"NoSurfaces", R"({"size": 64})", "/surfaces"},
        BadRecipe{"SizeNotAPowerOfTwo", R"({"surfaces": {"ok": {"size": 16}, "bad": {"size": 100}}})",
                  "/surfaces/bad/size"},
        BadRecipe{"BookSizeTooLarge", R"({"size": 4096, "surfaces": {"ok": {}}})", "/size"},
        BadRecipe{"UnknownLayer", WithLayer(R"({"type": "bricks"})"), "/surfaces/bad/layers/0/type"},
        BadRecipe{"LayerWithoutType", WithLayer(R"({"count": [2, 2]})"), "/surfaces/bad/layers/0"},
        BadRecipe{"MisspeltKey", WithLayer(R"({"type": "noise", "octave": 3})"),
                  "/surfaces/bad/layers/0/octave"},
        BadRecipe{"KeyOfAnotherLayer", WithLayer(R"({"type": "band", "density": 0.5})"),
                  "/surfaces/bad/layers/0/density"},
        BadRecipe{"MisspeltSurfaceKey", R"({"surfaces": {"bad": {"colour": "#FFFFFF"}}})",
                  "/surfaces/bad/colour"},
        BadRecipe{"RoughnessOutOfRange", WithLayer(R"({"type": "speckle", "roughness": 1.5})"),
                  "/surfaces/bad/layers/0/roughness"},
        BadRecipe{"BadColour", WithLayer(R"({"type": "speckle", "color": "red"})"),
                  "/surfaces/bad/layers/0/color"},
        BadRecipe{"CountNotAPair", WithLayer(R"({"type": "tiles", "count": [2]})"),
                  "/surfaces/bad/layers/0/count"},
        BadRecipe{"CheckerThatCannotRepeat",
                  WithLayer(R"({"type": "tiles", "count": [3, 2], "alternate": "#000000"})"),
                  "/surfaces/bad/layers/0/alternate"},
        BadRecipe{"ShiftedRowsThatCannotRepeat",
                  WithLayer(R"({"type": "tiles", "count": [4, 3], "offset": 0.5})"),
                  "/surfaces/bad/layers/0/offset"},
        BadRecipe{"NoiseHighBelowLow", WithLayer(R"({"type": "noise", "low": 0.6, "high": 0.4})"),
                  "/surfaces/bad/layers/0/high"},
        BadRecipe{"BandUpsideDown", WithLayer(R"({"type": "band", "from": 0.9, "to": 0.1})"),
                  "/surfaces/bad/layers/0/to"},
        BadRecipe{"NumberTooLarge", WithLayer(R"({"type": "scratches", "length": 1e400})"),
                  "/surfaces/bad/layers/0/length"},
        BadRecipe{"NameLeavesTheFolder", R"({"surfaces": {"../up": {}}})", "/surfaces/..~1up"},
        BadRecipe{"NameOfANormalMap", R"({"surfaces": {"ok": {}, "ok_normal": {}}})", "/surfaces/ok_normal"}),
    [](const ::testing::TestParamInfo<BadRecipe>& param) { return std::string(param.param.name); });

TEST_F(TexgenTest, MissingArgumentsAreAUsageError) {
    // One argument where the tool needs two. Its message is thrown away, since only the exit code
    // is tested.
    const std::string command = "'" + kTexgen.string() + "' only-one 2>/dev/null";
    const int raw = std::system(command.c_str());
    // The exit code can be read only from a process that ended normally, so this is asserted
    // first.
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
}

}  // namespace
}  // namespace engine

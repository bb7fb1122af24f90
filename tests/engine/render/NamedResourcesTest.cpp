// Everything a scene names for drawing is found while the scene loads: a bad material, shader,
// texture or mesh stops the load with one ContentError naming the file and the JSON path of the fault.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/content/ComponentRegistry.h"
#include "engine/content/ContentError.h"
#include "engine/content/ContentLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/render/RecordingRenderDevice.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using render_test::RecordingRenderDevice;
using render_test::TempContent;

// Declares one parameter each of colour, number and texture type, so the faulty materials below
// can get each of them wrong. The two GLSL files of its pass are written by the fixture.
constexpr const char* kShader = R"({
  "properties": {
    "_Color": {"type": "Color", "default": "#FF0000"},
    "_Amount": {"type": "Float", "default": 0.25},
    "_MainTex": {"type": "Texture", "default": "white"}
  },
  "passes": [{"vertex": "T.vert", "fragment": "T.frag"}]
})";

// A scene whose second root carries the component under test; the first is built and good, so a
// failure has something to take down with it.
std::string SceneWith(const std::string& component) {
    // The component is pasted in as it stands, so it must be one complete JSON object. "Good" has
    // to stay first: the expected places count on the component under test being in node 1.
    return R"({"nodes": [{"name": "Good", "components": [{"type": "MeshRenderer", "materials": ["Plain"]}]},
                         {"name": "Thing", "components": [)" +
           component + "]}]}";
}

// The path as errors report it, relative to the content folder. LoadScene is given only the bare
// name "Test".
constexpr const char* kScene = "scenes/Test.json";
// JSON path of the component under test: the second node's first component, as SceneWith lays it
// out.
const std::string kComponent = "/nodes/1/components/0";

// One fault in the content and the error it must cause. The first three fields set the scene up,
// the last three are compared with the ContentError. The cases fill them by position, so the order
// matters.
struct BadCase {
    // Used as the last part of the test's name, so it must be unique and free of spaces and
    // punctuation.
    std::string name;
    // A path that the fixture has already written is replaced, which is how the OutlineMask case
    // spoils a good material.
    std::vector<std::pair<std::string, std::string>> files;  // written over the good content
    std::string component;                                   // the JSON of the component under test
    std::string file;                                        // what the error must name
    // JSON path inside the file above. It is empty when the fault is the file as a whole, as with
    // text that is not valid JSON.
    std::string place;
    std::string fault;  // a piece of what it must say
};

// Makes googletest print the case by its name and not as raw bytes.
void PrintTo(const BadCase& bad, std::ostream* out) {
    *out << bad.name;
}

// The name goes into the JSON without escaping, so it must hold no quote or backslash. No mesh is
// named, which leaves the material as the only thing that can fail.
std::string MeshWith(const std::string& material) {
    return R"({"type": "MeshRenderer", "materials": [")" + material + R"("]})";
}

// Uses the good material "Plain", so only the mesh can be at fault.
std::string MeshNamed(const std::string& mesh) {
    return R"({"type": "MeshRenderer", "mesh": ")" + mesh + R"(", "materials": ["Plain"]})";
}

// Always the same file, so MeshNamed("Bad") leads to it.
std::pair<std::string, std::string> Recipe(const std::string& text) {
    return {"meshes/Bad.json", text};
}

// The counterpart for materials: MeshWith("Bad") leads to this file.
std::pair<std::string, std::string> Material(const std::string& text) {
    return {"materials/Bad.json", text};
}

// Each case breaks one link of the chain from scene to material or mesh recipe, from material to
// shader and texture, and from shader to its GLSL sources and default textures. The error must
// name the file that holds the wrong value, not the one being loaded. With UnknownShader, the
// scene names a material that exists, so the fault is at /shader in materials/Bad.json; with
// MissingMaterial, it is in the scene itself. A new case goes with the group whose file is to
// blame.
std::vector<BadCase> BadContents() {
    // Shared by the cases with a faulty material or shader: the scene stays the same and only the
    // files behind the material "Bad" differ.
    const std::string bad = MeshWith("Bad");
    // Some recipes sit on or just past a limit. The bevel of 0.1 equals half the shortest side,
    // 0.2 / 2, and the bound itself is excluded. 100 x 100 x 1 repeats make 10000 copies, over the
    // 4096 allowed, while 4 x 2 x 1 makes only 8, so there it is the vertex count of the spheres
    // that goes too far. The crossing outline has one edge from (0, 0) to (3, 2) and another from
    // (3, 0) to (0, 1), which meet at x = 1, y = 2/3.
    return {
        // Names that lead nowhere: the scene's field is at fault.
        {"MissingMaterial",
         {},
         MeshWith("Nowhere"),
         kScene,
         kComponent + "/materials/0",
         "no material 'Nowhere' (materials/Nowhere.json does not exist)"},
        {"MaterialOutsideItsFolder",
         {},
         MeshWith("../secret"),
         kScene,
         kComponent + "/materials/0",
         "is not a material name"},
        {"BadMeshName",
         {},
         R"({"type": "MeshRenderer", "mesh": "teapot", "materials": ["Plain"]})",
         kScene,
         kComponent + "/mesh",
         "no mesh 'teapot'"},
        {"MissingSpriteTexture",
         {},
         R"({"type": "SpriteRenderer", "sprite": "nowhere"})",
         kScene,
         kComponent + "/sprite",
         "no texture 'nowhere'"},
        {"MissingInterfaceSprite",
         {},
         R"({"type": "UiImage", "sprite": "icons/nowhere"})",
         kScene,
         kComponent + "/sprite",
         "no texture 'icons/nowhere'"},
        {"MissingLineMaterial",
         {},
         R"({"type": "LineRenderer", "material": "Nowhere"})",
         kScene,
         kComponent + "/material",
         "no material 'Nowhere'"},
        {"MissingOutlineMaterial",
         {{"materials/OutlineMask.json", "gone"}},
         R"({"type": "Outline"})",
         "materials/OutlineMask.json",
         "",
         "not valid JSON"},
        {"BadColourField",
         {},
         R"({"type": "SpriteRenderer", "color": "#12345"})",
         kScene,
         kComponent + "/color",
         "a colour must be"},
        // Faults inside a material: its file is at fault.
        {"UnknownShader",
         {Material(R"({"shader": "Nothing"})")},
         bad,
         "materials/Bad.json",
         "/shader",
         "no shader 'Nothing' (shaders/Nothing.json does not exist)"},
        {"MaterialWithoutShader",
         {Material(R"({"params": {}})")},
         bad,
         "materials/Bad.json",
         "/shader",
         "expected a shader name"},
        {"WrongParameterType",
         {Material(R"({"shader": "Test", "params": {"_Amount": "lots"}})")},
         bad,
         "materials/Bad.json",
         "/params/_Amount",
         "expected a number, got a string"},
        {"UnknownParameter",
         {Material(R"({"shader": "Test", "params": {"_Colour": "#FFFFFF"}})")},
         bad,
         "materials/Bad.json",
         "/params/_Colour",
         "the shader 'Test' has no parameter '_Colour'"},
        {"BadColourParameter",
         {Material(R"({"shader": "Test", "params": {"_Color": "#GG0000"}})")},
         bad,
         "materials/Bad.json",
         "/params/_Color",
         "is not \"#RRGGBB\" or \"#RRGGBBAA\""},
        {"ColourGivenNumber",
         {Material(R"({"shader": "Test", "params": {"_Color": 3}})")},
         bad,
         "materials/Bad.json",
         "/params/_Color",
         "expected a colour or vector"},
        {"NumberOutOfRange",
         {Material(R"({"shader": "Test", "params": {"_Amount": 1e300}})")},
         bad,
         "materials/Bad.json",
         "/params/_Amount",
         "out of range"},
        {"MissingTextureFile",
         {Material(R"({"shader": "Test", "params": {"_MainTex": "nowhere"}})")},
         bad,
         "materials/Bad.json",
         "/params/_MainTex",
         "no texture 'nowhere' (no nowhere.png in"},
        {"UnreadableTextureFile",
         {{"textures/broken.png", "not a picture"},
          Material(R"({"shader": "Test", "params": {"_MainTex": "broken"}})")},
         bad,
         "materials/Bad.json",
         "/params/_MainTex",
         "texture 'broken' cannot be read"},
        {"MisspeltMaterialKey",
         {Material(R"({"shader": "Test", "parms": {}})")},
         bad,
         "materials/Bad.json",
         "/parms",
         "unknown key 'parms'"},
        {"MaterialNotJson", {Material("{ shader: ")}, bad, "materials/Bad.json", "", "not valid JSON"},
        // Faults inside a mesh recipe: its file is at fault, at the value.
        {"MeshOutsideItsFolder", {}, MeshNamed("../Bad"), kScene, kComponent + "/mesh", "is not a mesh name"},
        {"UnknownShape",
         {Recipe(R"({"parts": [{"shape": "teapot"}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/shape",
         "unknown shape 'teapot'"},
        {"BevelDeeperThanTheBox",
         {Recipe(
             R"({"parts": [{"shape": "box"}, {"shape": "bevelbox", "size": [1, 0.2, 1], "bevel": 0.1}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/1/bevel",
         "the bevel must be from 0 to below 0.1"},
        {"NegativeSide",
         {Recipe(R"({"parts": [{"shape": "box", "size": [1, -1, 1]}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/size/1",
         "must be above 0"},
        {"CylinderOfTwoSegments",
         {Recipe(R"({"parts": [{"shape": "cylinder", "segments": 2}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/segments",
         "must be from 3 to 256"},
        {"ConeWithoutRadius",
         {Recipe(R"({"parts": [{"shape": "cylinder", "radiusBottom": 0, "radiusTop": 0}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/radiusTop",
         "not both 0"},
        {"OutlineCrossingItself",
         {Recipe(
             R"({"parts": [{"shape": "extrude", "outline": [[0, 0], [3, 2], [3, 0], [0, 1]], "depth": 1}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/outline",
         "edges 0 and 2 of the outline cross"},
        {"OutlinePointOfOneNumber",
         {Recipe(R"({"parts": [{"shape": "extrude", "outline": [[0, 0], [1], [1, 1]], "depth": 1}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/outline/1",
         "expected an [x, y] point, got an array"},
        {"ExtrusionWithoutDepth",
         {Recipe(R"({"parts": [{"shape": "extrude", "outline": [[0, 0], [1, 0], [0, 1]]}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0",
         "needs a \"depth\""},
        {"MisspeltPartKey",
         {Recipe(R"({"parts": [{"shape": "box", "colour": "#FF0000"}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/colour",
         "unknown key 'colour'"},
        {"KeyOfAnotherShape",
         {Recipe(R"({"parts": [{"shape": "box", "radius": 1}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/radius",
         "unknown key 'radius'"},
        {"TooManyCopies",
         {Recipe(R"({"parts": [{"shape": "box", "repeat": [100, 100, 1], "step": [1, 1, 0]}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/repeat",
         "more than 4096 copies"},
        {"TooManyVertices",
         {Recipe(
             R"({"parts": [{"shape": "sphere", "segments": 256, "repeat": [4, 2, 1], "step": [1, 1, 0]}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0",
         "past 262144 vertices"},
        {"BadTint",
         {Recipe(R"({"parts": [{"shape": "box", "colors": ["#FF0000", "red"]}]})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts/0/colors/1",
         "is not \"#RRGGBB\""},
        {"MeshWithoutParts",
         {Recipe(R"({"parts": []})")},
         MeshNamed("Bad"),
         "meshes/Bad.json",
         "/parts",
         "non-empty"},
        {"MeshNotJson", {Recipe("{ parts: ")}, MeshNamed("Bad"), "meshes/Bad.json", "", "not valid JSON"},
        // Faults inside a shader: its file is at fault.
        {"PassWithoutFragment",
         {{"shaders/Broken.json", R"({"passes": [{"vertex": "T.vert"}]})"},
          Material(R"({"shader": "Broken"})")},
         bad,
         "shaders/Broken.json",
         "/passes/0/fragment",
         "expected a GLSL file name"},
        {"MissingShaderSource",
         {{"shaders/Broken.json", R"({"passes": [{"vertex": "T.vert", "fragment": "Gone.frag"}]})"},
          Material(R"({"shader": "Broken"})")},
         bad,
         "shaders/Broken.json",
         "/passes/0/fragment",
         "cannot read 'shaders/Gone.frag'"},
        {"DepthWriteNotABoolean",
         {{"shaders/Broken.json",
           R"({"passes": [{"vertex": "T.vert", "fragment": "T.frag", "depthWrite": 1}]})"},
          Material(R"({"shader": "Broken"})")},
         bad,
         "shaders/Broken.json",
         "/passes/0/depthWrite",
         "expected true or false"},
        {"UnknownBlendMode",
         {{"shaders/Broken.json",
           R"({"passes": [{"vertex": "T.vert", "fragment": "T.frag", "blend": "Multiply"}]})"},
          Material(R"({"shader": "Broken"})")},
         bad,
         "shaders/Broken.json",
         "/passes/0/blend",
         "unknown value \"Multiply\""},
        {"MissingDefaultTexture",
         {{"shaders/Broken.json", R"({"properties": {"_MainTex": {"type": "Texture", "default": "nowhere"}},
                                      "passes": [{"vertex": "T.vert", "fragment": "T.frag"}]})"},
          Material(R"({"shader": "Broken"})")},
         bad,
         "shaders/Broken.json",
         "/properties/_MainTex/default",
         "no texture 'nowhere'"},
        {"PropertyWithoutType",
         {{"shaders/Broken.json", R"({"properties": {"_Amount": {"default": 1}},
                                      "passes": [{"vertex": "T.vert", "fragment": "T.frag"}]})"},
          Material(R"({"shader": "Broken"})")},
         bad,
         "shaders/Broken.json",
         "/properties/_Amount/type",
         "needs a \"type\""},
        {"PassThroughNotAList",
         {{"shaders/Broken.json",
           R"({"properties": {"_Amount": {"type": "Float"}}, "passThroughWhenZero": "_Amount",
                                      "passes": [{"vertex": "T.vert", "fragment": "T.frag"}]})"},
          Material(R"({"shader": "Broken"})")},
         bad,
         "shaders/Broken.json",
         "/passThroughWhenZero",
         "expected a list of float parameter names"},
        {"PassThroughOfAColour",
         {{"shaders/Broken.json",
           R"({"properties": {"_Amount": {"type": "Float"}, "_Tint": {"type": "Color"}},
                                      "passThroughWhenZero": ["_Amount", "_Tint"],
                                      "passes": [{"vertex": "T.vert", "fragment": "T.frag"}]})"},
          Material(R"({"shader": "Broken"})")},
         bad,
         "shaders/Broken.json",
         "/passThroughWhenZero/1",
         "'_Tint' is not a float parameter of the shader"},
        {"PassThroughOfNothingDeclared",
         {{"shaders/Broken.json", R"({"passThroughWhenZero": ["_Amount"],
                                      "passes": [{"vertex": "T.vert", "fragment": "T.frag"}]})"},
          Material(R"({"shader": "Broken"})")},
         bad,
         "shaders/Broken.json",
         "/passThroughWhenZero/0",
         "'_Amount' is not a float parameter of the shader"},
    };
}

// A content folder in which everything is good, together with a renderer, a loader and a world
// joined up to load scenes from it. A test writes its scene, and any broken files, over that
// content and then calls the loader. Drawing goes to a recording device, so no window or graphics
// card is involved.
class LoadedScene : public testing::Test {
protected:
    // The renderer and the loader are built before the files below are written, and a test adds
    // its own later still. This works only as long as the content is read when a scene asks for
    // it, not when these objects are made.
    LoadedScene()
        : renderer(std::make_unique<RecordingRenderDevice>(glm::ivec2(640, 360)), {content.Root(), {}}),
          loader(content.Root(), registry) {
        std::filesystem::create_directories(content.Root() / "scenes");
        std::filesystem::create_directories(content.Root() / "meshes");
        // From here on come the files that make up the good content. "Plain" uses the shader
        // "Test", which uses T.vert and T.frag, so a case that breaks one link still finds the
        // others whole.
        content.Write("shaders/Test.json", kShader);
        content.Write("shaders/T.vert", "#version 300 es\nvoid main() {}\n");
        content.Write("shaders/T.frag", "#version 300 es\nvoid main() {}\n");
        content.Write("materials/Plain.json", R"({"shader": "Test"})");
        // A component can need a material that the scene does not mention: the Outline case names
        // none and still ends in OutlineMask.json. Good copies of these keep such components from
        // failing for a reason the test is not about.
        for (const char* name : {"OutlineMask", "OutlineFill", "Sprite", "Line", "Text"}) {
            content.Write("materials/" + std::string(name) + ".json", R"({"shader": "Test"})");
        }
        // A real picture, which scenes refer to as "tiles", without folder or extension.
        engine::Image(2, 2, {90, 90, 90, 255}).WritePng(content.Root() / "textures" / "tiles.png");
        // The strings are what a scene writes under "type". A component used in a test scene has
        // to be registered here first.
        registry.Register<engine::MeshRenderer>("MeshRenderer");
        registry.Register<engine::SpriteRenderer>("SpriteRenderer");
        registry.Register<engine::LineRenderer>("LineRenderer");
        registry.Register<engine::TextMesh>("TextMesh");
        registry.Register<engine::Outline>("Outline");
        registry.Register<engine::UiImage>("UiImage");
        registry.Register<engine::Camera>("Camera");
        // As the program wires it.
        loader.SetComponentCheck(
            [this](const engine::Component& component, const std::string& file, const std::string& place) {
                // Passes on the scene file and JSON path of the component, so that a name which
                // leads nowhere can be reported at the field that holds it. This call is also what
                // makes the names get looked up during the load and not at the first frame.
                renderer.ResolveNamesOf(component, file, place);
            });
        // The world gets plain pointers to the renderer and the loader and does not own them.
        world.GetServices().renderer = &renderer;
        world.SetSceneSource(&loader);
    }

    // The order of these members matters. The folder comes first because the renderer and the
    // loader take its root, and the registry comes before the loader that is built with it. The
    // world is last, so it is destroyed first, while the renderer and loader it points to still
    // exist.
    TempContent content;
    engine::Renderer renderer;
    engine::ComponentRegistry registry;
    engine::ContentLoader loader;
    engine::World world;
};

// Adds the parameter through WithParamInterface because LoadedScene already derives from
// testing::Test; TestWithParam would bring that base in a second time.
class BadContentCases : public LoadedScene, public testing::WithParamInterface<BadCase> {};

TEST_P(BadContentCases, StopTheLoadNamingFileAndPlace) {
    const BadCase& bad = GetParam();
    // Runs after the fixture's constructor, so these files win over the good ones of the same
    // name.
    for (const auto& [file, text] : bad.files) {
        content.Write(file, text);
    }
    content.Write(kScene, SceneWith(bad.component));
    try {
        loader.LoadScene(world, "Test");
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test as well.
        FAIL() << "the scene loaded";
    } catch (const engine::ContentError& error) {
        // File and place must match exactly, while the message need only contain the expected
        // piece. None of the three stops the test, so one run shows all that differs.
        EXPECT_EQ(error.File(), bad.file) << error.what();
        EXPECT_EQ(error.Place(), bad.place) << error.what();
        EXPECT_NE(error.Fault().find(bad.fault), std::string::npos) << error.what();
    }
    // The load is all or nothing. Node 0 is good and comes before the faulty node, so it has to be
    // taken down again when node 1 fails.
    EXPECT_TRUE(world.GetRoots().empty()) << "the scene's good root stayed behind";
}

// The case's name replaces the running number in the test's name, so a failure can be told by its
// fault and run by itself.
INSTANTIATE_TEST_SUITE_P(Contents, BadContentCases, testing::ValuesIn(BadContents()),
                         [](const testing::TestParamInfo<BadCase>& param) { return param.param.name; });

TEST_F(LoadedScene, WhatItNamesIsFoundAtLoadAndDrawnThoughTheFilesGoLater) {
    // The objects stand 5 along z from the camera, which has no position of its own, and both must
    // be in its view for the count at the end to be right. "Floor" names a material and "Sign" a
    // texture, the two files that are removed later.
    content.Write(kScene, R"({"nodes": [
        {"name": "Camera", "components": [{"type": "Camera"}]},
        {"name": "Floor", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "materials": ["Plain"]}]},
        {"name": "Sign", "position": [1, 0, 5], "components": [{"type": "SpriteRenderer", "sprite": "tiles"}]}]})");
    loader.LoadScene(world, "Test");
    // Removed after the load and before the first frame. Anything put off until drawing would now
    // look for a file that is gone.
    std::filesystem::remove(content.Root() / "materials" / "Plain.json");
    std::filesystem::remove(content.Root() / "textures" / "tiles.png");
    renderer.Render(world);
    // One draw call for the floor and one for the sign; a resource that was not kept from the load
    // would leave fewer.
    EXPECT_EQ(renderer.GetStats().drawCalls, 2);
}

}  // namespace

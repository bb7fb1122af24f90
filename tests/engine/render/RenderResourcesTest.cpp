// Shaders, materials and textures from content, and what a fault in them does.
#include <gtest/gtest.h>

#include "engine/content/ContentError.h"
#include "engine/render/RenderResources.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using render_test::Messages;
using render_test::TempContent;

// Its values are chosen to be told apart in the tests: queue 2000 against a material's 3000,
// "_Amount" 0.25 against 0.75, and a second pass that differs from the first by its blend alone.
constexpr const char* kShader = R"({
  "queue": 2000,
  "properties": {
    "_Color": {"type": "Color", "default": "#FF0000"},
    "_Amount": {"type": "Float", "default": 0.25},
    "_MainTex": {"type": "Texture", "default": "white"}
  },
  "passes": [{"vertex": "T.vert", "fragment": "T.frag"}, {"vertex": "T.vert", "fragment": "T.frag", "blend": "Alpha"}]
})";

// The constructor puts the shader on disk first, and a test then adds its own materials before
// asking for them. Since content belongs to the fixture, the folder outlives the resources that a
// test body holds as locals.
class Resources : public testing::Test {
protected:
    Resources() {
        content.Write("shaders/Test.json", kShader);
        content.Write("shaders/T.vert", "#version 300 es\nvoid main() {}\n");
        content.Write("shaders/T.frag", "#version 300 es\nvoid main() {}\n");
    }
    // The font path is a placeholder: the tests of this fixture ask for no text, and the missing
    // font has a test of its own below.
    engine::RenderResources Make() { return engine::RenderResources(content.Root(), {}, "/nonexistent.ttf"); }

    TempContent content;
};

TEST_F(Resources, AMaterialStartsFromItsShaderDefaultsAndTakesItsParameters) {
    // The file names a queue and "_Amount", so these win over the shader's 2000 and 0.25. It
    // leaves out "_Color" and "_MainTex", which therefore come from the shader: "#FF0000" reads
    // back as (1, 0, 0, 1) with full alpha.
    content.Write("materials/Red.json", R"({"shader": "Test", "queue": 3000, "params": {"_Amount": 0.75}})");
    auto resources = Make();
    auto material = resources.GetMaterial("Red", {"a test", ""});
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetPassCount(), 2);
    EXPECT_EQ(material->GetRenderQueue(), 3000);
    EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 0.75F);
    EXPECT_EQ(material->GetColor("_Color"), glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(material->GetTexture("_MainTex"), resources.GetWhiteTexture());
    // Shared: everyone naming it gets the same one.
    EXPECT_EQ(resources.GetMaterial("Red", {"another test", ""}), material);
    EXPECT_EQ(material->GetShader()->GetPass(1).blend, engine::BlendMode::Alpha);
}

TEST_F(Resources, SettingAParameterOfTheWrongKindChangesNothingAndIsReportedOnce) {
    content.Write("materials/Plain.json", R"({"shader": "Test"})");
    // Declared before the resources so that it is listening from their creation and is destroyed
    // after them.
    Messages messages;
    auto resources = Make();
    auto material = resources.GetMaterial("Plain", {"a test", ""});
    // Two faulty calls in 50 rounds make 100 faults, yet two messages are expected: one for the
    // wrong kind and one for the unknown name. A fault repeated per frame must not flood the log.
    for (int frame = 0; frame < 50; ++frame) {
        material->SetColor("_Amount", glm::vec4(1.0F));
        material->SetFloat("_NoSuchThing", 1.0F);
    }
    EXPECT_EQ(messages.errors.size(), 2U) << testing::PrintToString(messages.errors);
    EXPECT_EQ(messages.CountContaining("'_Amount' is a float, not a colour"), 1);
    EXPECT_FLOAT_EQ(material->GetFloat("_Amount"), 0.25F);
    material->SetVector("_Color", {0, 1, 0, 1});  // colours and vectors mix
    EXPECT_EQ(material->GetColor("_Color"), glm::vec4(0, 1, 0, 1));
}

TEST_F(Resources, AnInstanceChangesApartFromTheSharedMaterial) {
    content.Write("materials/Plain.json", R"({"shader": "Test"})");
    auto resources = Make();
    auto shared = resources.GetMaterial("Plain", {"a test", ""});
    // The write goes to the instance's own values, so the shared material must still read the
    // shader's default 0.25. The shader itself stays common to both.
    auto own = shared->Instantiate();
    own->SetFloat("_Amount", 1.0F);
    EXPECT_FLOAT_EQ(shared->GetFloat("_Amount"), 0.25F);
    EXPECT_FLOAT_EQ(own->GetFloat("_Amount"), 1.0F);
    EXPECT_EQ(own->GetShader(), shared->GetShader());
}

TEST_F(Resources, NothingBadIsKeptSoAskingAgainFailsAgain) {
    // A string stands where the shader declares a Float, so building the material throws.
    content.Write("materials/Bad.json", R"({"shader": "Test", "params": {"_Amount": "lots"}})");
    auto resources = Make();
    EXPECT_THROW(resources.GetMaterial("Bad", {"a test", ""}), engine::ContentError);
    // Had the first failure left a half-built material behind, this second request would return it
    // instead of throwing.
    EXPECT_THROW(resources.GetMaterial("Bad", {"a test", ""}), engine::ContentError);
    // The same resources object is asked again after the file is replaced, so the value 0.5 shows
    // that the file is read anew after a failure.
    content.Write("materials/Bad.json", R"({"shader": "Test", "params": {"_Amount": 0.5}})");
    EXPECT_FLOAT_EQ(resources.GetMaterial("Bad", {"a test", ""})->GetFloat("_Amount"), 0.5F);
}

// A full-screen effect passes its picture through while every strength it names is 0, and only then.
TEST_F(Resources, AMaterialPassesThePictureThroughWhileTheNamedStrengthsAreZero) {
    content.Write("shaders/Effect.json", R"({
      "properties": {"_AmountX": {"type": "Float"}, "_AmountY": {"type": "Float"}, "_Tint": {"type": "Float"}},
      "passThroughWhenZero": ["_AmountX", "_AmountY"],
      "passes": [{"vertex": "T.vert", "fragment": "T.frag"}]})");
    auto resources = Make();
    auto effect = resources.CreateMaterial("Effect", "effect");
    auto plain = resources.CreateMaterial("Test", "plain");
    struct Case {
        float x;
        float y;
        float tint;
        bool through;
    };
    // The test is for exact zero, with no tolerance: 1e-30 already counts as a strength, while
    // -0.0 compares equal to 0 and passes through. "_Tint" is not in the shader's list, so 5 there
    // changes nothing.
    const Case cases[] = {{0, 0, 0, true},        {0, 0, 5, true},        {0.001F, 0, 0, false},
                          {0, -0.001F, 0, false}, {-0.0F, 0.0F, 1, true}, {1e-30F, 0, 0, false}};
    for (const Case& c : cases) {
        effect->SetFloat("_AmountX", c.x);
        effect->SetFloat("_AmountY", c.y);
        effect->SetFloat("_Tint", c.tint);
        EXPECT_EQ(effect->PassesPictureThrough(), c.through) << c.x << ", " << c.y << ", " << c.tint;
        // An instance must carry over both the values and the list of strengths, or it would
        // answer differently from its source.
        EXPECT_EQ(effect->Instantiate()->PassesPictureThrough(), c.through);
    }
    // A shader that names nothing never passes through, whatever its values.
    plain->SetFloat("_Amount", 0.0F);
    EXPECT_FALSE(plain->PassesPictureThrough());
}

TEST_F(Resources, TexturesComeFromFilesBuiltInsOrRenderTextures) {
    // One colour fills the picture, and its width and height differ so that swapped sizes would
    // show.
    engine::Image picture(2, 3, {10, 20, 30, 255});
    // Written before the resources are made; an assertion, because the checks below mean nothing
    // without the file.
    ASSERT_TRUE(picture.WritePng(content.Root() / "textures" / "tiles.png"));
    auto resources = Make();
    auto tiles = resources.GetTexture("tiles", {"a test", ""});
    EXPECT_EQ(tiles->GetWidth(), 2);
    EXPECT_EQ(tiles->GetHeight(), 3);
    // The last pixel of a 2 by 3 picture: x runs from 0 to 1, y from 0 to 2.
    EXPECT_EQ(tiles->GetImage().At(1, 2), glm::u8vec4(10, 20, 30, 255));
    // What follows "rt:" is the name of a render texture, so this and GetRenderTexture("Screen")
    // must give the same object.
    auto screen = resources.GetTexture("rt:Screen", {"a test", ""});
    EXPECT_TRUE(screen->IsRenderTarget());
    EXPECT_EQ(screen, resources.GetRenderTexture("Screen"));
    EXPECT_EQ(resources.GetTexture("black", {"a test", ""})->GetImage().At(0, 0), glm::u8vec4(0, 0, 0, 255));
    // The interface's round shapes: opaque in the middle, clear in the corners.
    const engine::Image& circle = resources.GetTexture("circle", {"a test", ""})->GetImage();
    EXPECT_EQ(circle.At(circle.width / 2, circle.height / 2), glm::u8vec4(255, 255, 255, 255));
    EXPECT_EQ(circle.At(0, 0).a, 0);
}

TEST(Font, MissingFontIsReportedOnceAndGivesNoText) {
    Messages messages;
    TempContent content;
    // The font path lies in a folder just created for this test, so no such file can be there.
    engine::RenderResources resources(content.Root(), {}, content.Root() / "none.ttf");
    EXPECT_EQ(resources.GetFont(), nullptr);
    // Asked a second time on purpose: the answer stays null, but the count below must still be
    // one.
    EXPECT_EQ(resources.GetFont(), nullptr);
    EXPECT_EQ(messages.CountContaining("world text is not drawn"), 1);
}

}  // namespace

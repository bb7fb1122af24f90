// Real frames from Mesa under Xvfb: light, darkness, the static noise and render textures, read back
// from the picture.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/content/ContentError.h"
#include "engine/render/RenderSettings.h"
#include "game/rendering/BlitRendererFeature.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tests/render/PixelTestSupport.h"
#include "tests/support/SessionFixture.h"

namespace {

using render_test::PixelTest;

constexpr glm::vec4 kGrey{0.6F, 0.6F, 0.6F, 1.0F};

// A grey floor, a grey box on it and a small point light in front of the box that does not reach the
// floor beside it.
class LitRoom : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto& settings = Add("Settings", {}).AddComponent<engine::RenderSettings>();
        settings.ambientColor = {0.08F, 0.08F, 0.08F, 1.0F};
        settings.fog = false;
        Mesh("Floor", "plane", {0, 0, 3}, {12, 1, 12}, "Lit", kGrey);
        Mesh("Box", "box", {0, 0.5F, 3}, {1, 1, 1}, "Lit", kGrey);
        light = &Add("Light", {0, 1.0F, 1.8F}).AddComponent<engine::Light>();
        light->range = 1.6F;
        light->intensity = 2.0F;
        CameraLookingAt({0, 1.5F, -1.5F}, {0, 0.5F, 3});
    }
    const glm::vec3 boxFront{0, 0.6F, 2.5F};
    const glm::vec3 floorBeside{2.2F, 0, 2.5F};
    engine::Light* light = nullptr;
};

TEST_F(LitRoom, ALitBoxIsBrighterThanTheUnlitFloorBesideIt) {
    const engine::Image frame = Frame();
    const float box = Around(frame, boxFront).mean;
    const float floor = Around(frame, floorBeside).mean;
    EXPECT_GT(box, 60.0F);
    EXPECT_GT(box, floor * 3.0F) << "box " << box << ", floor " << floor;
}

TEST_F(LitRoom, SwitchingTheLightOffDarkensTheBox) {
    const float lit = Around(Frame(), boxFront).mean;
    light->SetEnabled(false);
    const engine::Image dark = Frame();
    const float unlit = Around(dark, boxFront).mean;
    EXPECT_LT(unlit, lit * 0.35F) << "lit " << lit << ", off " << unlit;
    // Only the ambient light is left: the box is as dark as the floor.
    EXPECT_NEAR(unlit, Around(dark, floorBeside).mean, 12.0F);
    light->SetEnabled(true);
    EXPECT_NEAR(Around(Frame(), boxFront).mean, lit, 1.0F);
}

class StaticNoise : public LitRoom {
protected:
    void SetUp() override {
        LitRoom::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        engine::Node& node = Add("StaticNoise", {});
        node.SetActive(false);
        feature = &node.AddComponent<game::BlitRendererFeature>();
        feature->settings.names.event = "BeforeRenderingPostProcessing";
        feature->settings.names.blitMaterial = "StaticNoise";
        node.SetActive(true);
        ASSERT_NE(feature->blitPass->blitMaterial, nullptr);
    }
    game::BlitRendererFeature* feature = nullptr;
};

TEST_F(StaticNoise, AmountZeroLeavesTheFrameAsItWasAndOneDrownsItInNoise) {
    feature->SetActive(false);
    const engine::Image clean = Frame();
    feature->SetActive(true);
    feature->blitPass->blitMaterial->SetFloat("_Amount", 0.0F);
    const engine::Image zero = Frame();
    EXPECT_EQ(zero.pixels, clean.pixels);

    feature->blitPass->blitMaterial->SetFloat("_Amount", 1.0F);
    const engine::Image full = Frame();
    const auto cleanFloor = render_test::Region(clean, 10, 200, 110, 235);
    const auto noisyFloor = render_test::Region(full, 10, 200, 110, 235);
    EXPECT_LT(cleanFloor.deviation, 10.0F);
    EXPECT_GT(noisyFloor.deviation, 45.0F) << "noise deviation " << noisyFloor.deviation;
    // Drowned: the lit box no longer stands out.
    EXPECT_LT(std::abs(Around(full, boxFront, 10).mean - Around(full, floorBeside, 10).mean), 30.0F);
}

// The game's two full-screen effects over the lit room, as its pipeline has them: noise, then aberration,
// at one event.
class NoiseAndAberration : public LitRoom {
protected:
    void SetUp() override {
        LitRoom::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        noise = &Feature("StaticNoise");
        aberration = &Feature("ChromaticAberration");
    }
    game::BlitRendererFeature& Feature(const std::string& material) {
        engine::Node& node = Add(material, {});
        node.SetActive(false);
        auto& feature = node.AddComponent<game::BlitRendererFeature>();
        feature.settings.names.event = "BeforeRenderingPostProcessing";
        feature.settings.names.blitMaterial = material;
        node.SetActive(true);
        return feature;
    }
    // Each pass on its own path: the aberration a step later in the frame, with nothing drawn between.
    void Separate(bool separate) {
        aberration->settings.Event = separate ? engine::RenderPassEvent::AfterRenderingPostProcessing
                                              : engine::RenderPassEvent::BeforeRenderingPostProcessing;
        aberration->Create();
    }
    game::BlitRendererFeature* noise = nullptr;
    game::BlitRendererFeature* aberration = nullptr;
};

// Handing the noise's picture straight to the aberration must give exactly what the two separate passes
// give, at the picture's edges (where the aberration reads outside it) as much as inside.
TEST_F(NoiseAndAberration, TheSharedTemporaryTextureGivesThePixelsOfTheSeparatePasses) {
    struct Case {
        float noise;
        glm::vec2 aberration;
    };
    const Case cases[] = {{0.1F, {0.004F, 0.0F}}, {1.0F, {0.02F, -0.01F}}, {0.5F, {-0.03F, 0.03F}}};
    for (const Case& c : cases) {
        noise->blitPass->blitMaterial->SetFloat("_Amount", c.noise);
        aberration->blitPass->blitMaterial->SetFloat("_AmountX", c.aberration.x);
        aberration->blitPass->blitMaterial->SetFloat("_AmountY", c.aberration.y);
        Separate(true);
        const engine::Image separate = Frame();
        EXPECT_EQ(Renderer().GetStats().blits, 4);
        Separate(false);
        const engine::Image shared = Frame();
        EXPECT_EQ(Renderer().GetStats().blits, 2);
        EXPECT_EQ(shared.pixels, separate.pixels)
            << "noise " << c.noise << ", aberration " << c.aberration.x << ", " << c.aberration.y;
    }
}

// At strength 0 the effects draw nothing, and the frame is the one without them.
TEST_F(NoiseAndAberration, EffectsAtZeroLeaveTheFrameUntouchedWithoutABlit) {
    noise->SetActive(false);
    aberration->SetActive(false);
    const engine::Image clean = Frame();
    noise->SetActive(true);
    aberration->SetActive(true);
    noise->blitPass->blitMaterial->SetFloat("_Amount", 0.0F);
    aberration->blitPass->blitMaterial->SetFloat("_AmountX", 0.0F);
    aberration->blitPass->blitMaterial->SetFloat("_AmountY", 0.0F);
    const engine::Image zero = Frame();
    EXPECT_EQ(Renderer().GetStats().blits, 0);
    EXPECT_EQ(zero.pixels, clean.pixels);
    // The aberration alone at strength: noise left out, the aberration through the temporary and back.
    aberration->blitPass->blitMaterial->SetFloat("_AmountX", 0.01F);
    const engine::Image shifted = Frame();
    EXPECT_EQ(Renderer().GetStats().blits, 2);
    EXPECT_NE(shifted.pixels, clean.pixels);
}

TEST_F(PixelTest, ACameraRenderingIntoATextureShowsOnTheMaterialThatUsesIt) {
    // Far away, a monitor's camera looks at a coloured box.
    auto& box = Mesh("Subject", "box", {100, 1, 2}, {2, 2, 2}, "Unlit", {0, 1, 0, 1});
    engine::Node& monitorCamera = Add("MonitorCamera", {100, 1, -1});
    auto& camera = monitorCamera.AddComponent<engine::Camera>();
    camera.SetTargetTexture(Renderer().GetResources().GetRenderTexture("Monitor"));
    camera.GetTargetTexture()->Resize(64, 64);
    // Here, a screen shows that camera's picture.
    auto& screen = Mesh("Screen", "quad", {0, 1, 3}, {3, 3, 1}, "Unlit", {1, 1, 1, 1});
    screen.GetSharedMaterial()->SetTexture(
        "_MainTex", Renderer().GetResources().GetTexture("rt:Monitor", {"a test", ""}));
    CameraLookingAt({0, 1, 0}, {0, 1, 3});

    const glm::u8vec4 green = Frame().At(kWidth / 2, kHeight / 2);
    EXPECT_GT(green.g, 200);
    EXPECT_LT(green.r, 40);
    box.GetSharedMaterial()->SetColor("_Color", {1, 0, 0, 1});
    const glm::u8vec4 red = Frame().At(kWidth / 2, kHeight / 2);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);
}

// The game's own shaders and materials plus one shader that does not compile.
class BrokenShader : public PixelTest {
protected:
    BrokenShader() {
        std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content" / "shaders",
                              content_.Path() / "shaders");
        std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content" / "materials",
                              content_.Path() / "materials");
        std::ofstream(content_.Path() / "shaders" / "Broken.json")
            << R"({"properties": {"_Color": {"type": "Color"}},
                  "passes": [{"vertex": "Standard.vert", "fragment": "Broken.frag"}]})";
        std::ofstream(content_.Path() / "shaders" / "Broken.frag")
            << "#version 300 es\nprecision mediump float;\nout vec4 o_Color;\nvoid main() { o_Color = "
               "vec4(1.0) }\n";
    }
    std::filesystem::path ContentRoot() const override { return content_.Path(); }

    testing_support::TempDir content_{"nightshift-broken-shader"};
};

void ExpectBrokenShaderError(const engine::ContentError& error) {
    EXPECT_EQ(error.File(), "shaders/Broken.json");
    EXPECT_EQ(error.Place(), "/passes/0/fragment");
    EXPECT_NE(error.Fault().find("shader 'Broken': shaders/Broken.frag does not compile: "),
              std::string::npos)
        << error.what();
}

// Loading reads and checks the files; the compiler's verdict comes with the first draw, which does not
// draw with what failed.
TEST_F(BrokenShader, IsAContentErrorNamingTheShaderItsFileAndThePassAtItsFirstDraw) {
    Mesh("GoodBox", "box", {1.2F, 1, 3}, {1, 1, 1}, "Unlit", {1, 1, 1, 1});
    Mesh("BrokenBox", "box", {-1.2F, 1, 3}, {1, 1, 1}, "Broken", kGrey);
    CameraLookingAt({0, 1, 0}, {0, 1, 3});
    try {
        Renderer().Render(World());
        FAIL() << "the broken shader drew";
    } catch (const engine::ContentError& error) {
        ExpectBrokenShaderError(error);
    }
    // Asking again fails again: nothing half-made is kept.
    EXPECT_THROW(Renderer().Render(World()), engine::ContentError);
}

// A shader nothing draws yet is compiled in the frames after it loads, and its fault stops the frame that
// finds it.
TEST_F(BrokenShader, NotYetDrawnItFailsInTheFramesAfterItLoads) {
    Mesh("GoodBox", "box", {1.2F, 1, 3}, {1, 1, 1}, "Unlit", {1, 1, 1, 1});
    auto material = Renderer().GetResources().GetMaterial("Particle", {"a test", ""});
    ASSERT_NE(material, nullptr);
    EXPECT_NO_THROW(Renderer().GetResources().GetShader("Broken", {"a test", ""}));
    CameraLookingAt({0, 1, 0}, {0, 1, 3});
    int frames = 0;
    try {
        for (; frames < 50; ++frames) {
            Renderer().Render(World());
        }
        FAIL() << "the broken shader was never compiled";
    } catch (const engine::ContentError& error) {
        ExpectBrokenShaderError(error);
    }
    EXPECT_GT(frames, 0) << "the first frame waits for no shader it does not draw";
}

}  // namespace

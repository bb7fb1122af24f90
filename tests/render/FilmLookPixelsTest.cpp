// Real frames under Xvfb: the film look over the player's view (vignette and grain) and the glow a screen
// throws on the floor in front of it.
#include <gtest/gtest.h>

#include "engine/render/RenderSettings.h"
#include "game/rendering/BlitRendererFeature.h"
#include "game/rendering/Postprocessing.h"
#include "tests/render/PixelTestSupport.h"

namespace {

using render_test::PixelTest;
using render_test::Region;

// A flat mid-grey picture (the camera's clear colour, nothing drawn) with the film look over it, as the
// game's pipeline has it: drawn over the picture, for the screen's cameras only.
class FilmLook : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        CameraLookingAt({0, 1, 0}, {0, 1, 5}).clearColor = {0.5F, 0.5F, 0.5F, 1.0F};
        engine::Node& node = Add("FilmLook", {});
        node.SetActive(false);
        feature = &node.AddComponent<game::BlitRendererFeature>();
        feature->settings.names.event = "BeforeRenderingPostProcessing";
        feature->settings.names.blitMaterial = "FilmLook";
        feature->settings.names.srcType = "None";
        feature->settings.screenOnly = true;
        node.SetActive(true);
        ASSERT_NE(feature->blitPass->blitMaterial, nullptr);
    }
    engine::Image FrameAt(double time, const game::Postprocessing::FilmLook& look) {
        engine::Material& material = *feature->blitPass->blitMaterial;
        material.SetFloat("_Vignette", look.vignette);
        material.SetFloat("_Grain", look.grain);
        engine::FrameTimes times;
        times.realTime = time;
        World().SetFrameTimes(times);
        return Frame();
    }
    static render_test::Stats Centre(const engine::Image& image) {
        return Region(image, kWidth / 2 - 20, kHeight / 2 - 20, kWidth / 2 + 20, kHeight / 2 + 20);
    }
    static float Corners(const engine::Image& image) {
        constexpr int kSide = 16;
        return (Region(image, 0, 0, kSide, kSide).mean +
                Region(image, kWidth - kSide, 0, kWidth, kSide).mean +
                Region(image, 0, kHeight - kSide, kSide, kHeight).mean +
                Region(image, kWidth - kSide, kHeight - kSide, kWidth, kHeight).mean) /
               4.0F;
    }
    game::BlitRendererFeature* feature = nullptr;
};

TEST_F(FilmLook, TheVignetteDarkensTheCornersAndTheGrainCrawlsWithoutShiftingTheBrightness) {
    const auto& off = game::Postprocessing::FilmLookOf(0);
    const auto& low = game::Postprocessing::FilmLookOf(1);
    const auto& high = game::Postprocessing::FilmLookOf(2);
    const engine::Image flat = FrameAt(0.0, off);
    EXPECT_EQ(Renderer().GetStats().blits, 0) << "off draws no pass";
    const float grey = Centre(flat).mean;
    ASSERT_NEAR(Corners(flat), grey, 1.0F);

    // The vignette alone: the middle as it was, the corners clearly darker, no grain.
    const engine::Image vignetted = FrameAt(0.0, low);
    EXPECT_EQ(Renderer().GetStats().blits, 1) << "drawn over the picture, with no copy";
    EXPECT_NEAR(Centre(vignetted).mean, grey, 1.5F);
    EXPECT_LT(Centre(vignetted).deviation, 1.0F);
    EXPECT_LT(Corners(vignetted), grey * 0.8F) << "corners " << Corners(vignetted) << ", centre " << grey;

    // With the grain: pixels stray, differently from one frame to the next, the mean brightness stays.
    const engine::Image first = FrameAt(1.0, high);
    const engine::Image next = FrameAt(1.05, high);
    const engine::Image same = FrameAt(1.01, high);
    EXPECT_NE(first.pixels, next.pixels);
    EXPECT_EQ(first.pixels, same.pixels) << "the grain changes 24 times a second, not every frame";
    for (const engine::Image* grained : {&first, &next}) {
        const render_test::Stats centre = Centre(*grained);
        EXPECT_GT(centre.deviation, 1.0F);
        EXPECT_LT(centre.deviation, 8.0F) << "faint";
        EXPECT_NEAR(centre.mean, grey, 1.5F);
    }
}

// A dark room: a floor, a wall with a screen in it, and the screen's dim glow, a wide spot light just in
// front of the glass pointing out of it.
class ScreenGlow : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto& settings = Add("Settings", {}).AddComponent<engine::RenderSettings>();
        settings.ambientColor = {0.05F, 0.05F, 0.05F, 1.0F};
        settings.fog = false;
        const glm::vec4 grey{0.6F, 0.6F, 0.6F, 1.0F};
        Mesh("Floor", "plane", {0, 0, 3}, {12, 1, 12}, "Lit", grey);
        Mesh("Wall", "box", {0, 1.5F, 4.5F}, {6, 3, 0.2F}, "Lit", grey);
        engine::Node& node = Add("Glow", {0, 1.0F, 4.3F});
        node.SetLocalRotation(glm::quat(glm::radians(glm::vec3(0, 180, 0))));
        glow = &node.AddComponent<engine::Light>();
        glow->SetType(engine::LightType::Spot);
        glow->spotAngle = 150.0F;
        glow->color = {0.5F, 0.62F, 0.82F, 1.0F};
        glow->intensity = 0.7F;
        glow->range = 3.0F;
        CameraLookingAt({0, 1.8F, -1.5F}, {0, 0.3F, 4});
    }
    engine::Light* glow = nullptr;
};

TEST_F(ScreenGlow, TheFloorInFrontOfTheScreenCatchesItsColouredGlow) {
    const glm::vec3 floorInFront{0, 0, 3.6F};
    const glm::vec3 floorFarOff{1.8F, 0, 1.6F};  // out of the glow's reach
    glow->SetEnabled(false);
    const engine::Image dark = Frame();
    glow->SetEnabled(true);
    const engine::Image lit = Frame();
    const float before = Around(dark, floorInFront).mean;
    const float after = Around(lit, floorInFront).mean;
    EXPECT_GT(after, before + 15.0F) << "dark " << before << ", glowing " << after;
    // Bluish: the glow's own colour, not white.
    const glm::u8vec4 pixel = lit.At(Project(floorInFront).x, Project(floorInFront).y);
    EXPECT_GT(pixel.b, pixel.r + 10);
    // A dim light: the floor well away from the screen stays as dark as it was.
    EXPECT_NEAR(Around(lit, floorFarOff).mean, Around(dark, floorFarOff).mean, 3.0F);
}

}  // namespace

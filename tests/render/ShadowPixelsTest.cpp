// Lamps that cast shadows, in real frames from Mesa under Xvfb: the floor under a table is dark where the
// lamp above lights the floor beside it, at every shadow quality but off; the lamp's light is unchanged
// where nothing is in the way; and its shadow map is drawn again only when something in its view moved.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/RenderSettings.h"
#include "tests/render/PixelTestSupport.h"

namespace {

using render_test::PixelTest;

constexpr glm::vec4 kGrey{0.6F, 0.6F, 0.6F, 1.0F};

// A floor, a table top a metre up under a shadowed ceiling lamp, and a camera low enough to see the
// floor beneath the table.
class ShadowRoom : public PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto& settings = Add("Settings", {}).AddComponent<engine::RenderSettings>();
        settings.ambientColor = {0.05F, 0.05F, 0.05F, 1.0F};
        settings.fog = false;
        Mesh("Floor", "plane", {0, 0, 3}, {12, 1, 12}, "Lit", kGrey);
        table = &Mesh("Table", "box", {0, 1.0F, 3}, {1.4F, 0.08F, 1.4F}, "Lit", kGrey).GetNode();
        lamp = &Add("Lamp", {0, 2.8F, 3}).AddComponent<engine::Light>();
        lamp->range = 9.0F;
        lamp->intensity = 7.0F;
        lamp->shadows = true;
        CameraLookingAt({0, 0.45F, -0.5F}, {0, 0.1F, 3});
    }
    // The next frame, `seconds` of run time later.
    engine::Image FrameAfter(double seconds) {
        engine::FrameTimes times = World().GetTimes();
        times.realTime += seconds;
        World().SetFrameTimes(times);
        return Frame();
    }
    const glm::vec3 underTable{0, 0, 3.0F};
    const glm::vec3 floorBeside{1.7F, 0, 3.0F};
    engine::Node* table = nullptr;
    engine::Light* lamp = nullptr;
};

struct QualityCase {
    const char* name;
    int quality;
    bool shadowed;
};

class ShadowQuality : public ShadowRoom, public testing::WithParamInterface<QualityCase> {};

TEST_P(ShadowQuality, TheFloorUnderTheTableIsDarkOnlyWithShadows) {
    Renderer().SetShadowQuality(0);
    const engine::Image plain = Frame();
    Renderer().SetShadowQuality(GetParam().quality);
    const engine::Image image = Frame();
    const float under = Around(image, underTable).mean;
    const float beside = Around(image, floorBeside).mean;
    EXPECT_GT(beside, 60.0F);
    if (GetParam().shadowed) {
        EXPECT_LT(under, beside * 0.4F) << "under " << under << ", beside " << beside;
    } else {
        // Nearer the lamp, so brighter than the floor beside it.
        EXPECT_GT(under, beside) << "under " << under << ", beside " << beside;
    }
    // Where nothing is in the way the lamp lights as it does without shadows.
    EXPECT_NEAR(beside, Around(plain, floorBeside).mean, 2.0F);
    const glm::vec3 nearer{-1.6F, 0, 1.6F};
    EXPECT_NEAR(Around(image, nearer).mean, Around(plain, nearer).mean, 2.0F);
}

INSTANTIATE_TEST_SUITE_P(Levels, ShadowQuality,
                         testing::Values(QualityCase{"Off", 0, false}, QualityCase{"Low", 1, true},
                                         QualityCase{"High", 2, true}),
                         [](const testing::TestParamInfo<QualityCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(ShadowRoom, TheMapIsDrawnAgainOnlyWhenSomethingInItsViewMoved) {
    Renderer().SetShadowQuality(1);
    Frame();
    EXPECT_EQ(Renderer().GetStats().shadowMaps, 1) << "drawn at first";
    EXPECT_GT(Renderer().GetStats().shadowDrawCalls, 0);
    FrameAfter(0.1);
    EXPECT_EQ(Renderer().GetStats().shadowMaps, 0) << "nothing moved";
    lamp->intensity = 3.0F;
    FrameAfter(0.1);
    EXPECT_EQ(Renderer().GetStats().shadowMaps, 0) << "a dimmer lamp casts the same shadows";

    // The table slides away: it casts nothing while it moves, and again once it stands.
    table->SetLocalPosition({2.5F, 1.0F, 3.0F});
    const engine::Image moving = FrameAfter(0.1);
    EXPECT_EQ(Renderer().GetStats().shadowMaps, 1) << "its shadow goes";
    EXPECT_GT(Around(moving, underTable).mean, Around(moving, floorBeside).mean * 0.5F);
    table->SetLocalPosition({3.0F, 1.0F, 3.0F});
    FrameAfter(0.1);
    EXPECT_EQ(Renderer().GetStats().shadowMaps, 0) << "while it moves";
    FrameAfter(0.3);
    EXPECT_EQ(Renderer().GetStats().shadowMaps, 0);
    FrameAfter(0.3);
    EXPECT_EQ(Renderer().GetStats().shadowMaps, 1) << "it stood half a second: its shadow is back";
    FrameAfter(0.1);
    EXPECT_EQ(Renderer().GetStats().shadowMaps, 0);
}

}  // namespace

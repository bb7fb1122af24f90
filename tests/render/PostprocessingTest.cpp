// The game's post-processing on the real content: its passes come from Main's pipeline and the
// amounts land on their materials. Headless, the null device still runs the cameras' passes; the shell's
// objects are drawn on a device that writes the draws down instead of drawing them.
#include <gtest/gtest.h>

#include "game/rendering/Postprocessing.h"
#include "tests/engine/render/RecordingRenderDevice.h"
#include "tests/support/SessionFixture.h"

namespace {

// The film look, always on, is one draw over the picture after the others.
constexpr int kFilmLook = 1;

TEST(Postprocessing, TakesBothMaterialsFromThePipelineAndWritesTheAmountsToThem) {
    testing_support::SessionFixture game;
    game.Load();
    game.Frames(1);
    game::Postprocessing* post = game::Postprocessing::GetInstance();
    ASSERT_NE(post, nullptr);
    ASSERT_NE(post->staticNoiseMaterial, nullptr);
    ASSERT_NE(post->chromaticAberrationMaterial, nullptr);
    EXPECT_EQ(post->staticNoiseMaterial->GetName(), "StaticNoise");
    EXPECT_EQ(post->staticNoiseMaterial, post->staticNoise->blitPass->blitMaterial);
    EXPECT_FLOAT_EQ(post->staticNoiseMaterial->GetFloat("_Amount"), 0.0F);

    post->SetStaticNoiseAmount(0.07F);
    EXPECT_FLOAT_EQ(post->staticNoiseMaterial->GetFloat("_Amount"), 0.07F);
    EXPECT_FLOAT_EQ(post->GetStaticNoiseAmount(), 0.07F);
    post->Clear();
    EXPECT_FLOAT_EQ(post->staticNoiseMaterial->GetFloat("_Amount"), 0.0F);

    post->SetChromaticAberrationAmount(0.01F);
    EXPECT_FLOAT_EQ(post->chromaticAberrationMaterial->GetFloat("_AmountX"), 0.01F);
    post->SetChromaticAberrationAmount(0.02F, 0.03F);
    EXPECT_FLOAT_EQ(post->chromaticAberrationMaterial->GetFloat("_AmountX"), 0.02F);
    EXPECT_FLOAT_EQ(post->chromaticAberrationMaterial->GetFloat("_AmountY"), 0.03F);

    // Both passes run every frame for the menu camera while they have a strength: the noise draws into
    // the temporary texture and the aberration from there back into the picture, two blits.
    post->SetStaticNoiseAmount(0.07F);
    game.Frames(1);
    EXPECT_EQ(game.Session().GetRenderer().GetStats().blits, 2 + kFilmLook);
    // One alone goes through the temporary texture and back: two blits.
    post->EnableChromaticAberration(false);
    game.Frames(1);
    EXPECT_EQ(game.Session().GetRenderer().GetStats().blits, 2 + kFilmLook);
    post->EnableChromaticAberration(true);
    post->EnableStaticNoise(false);
    game.Frames(1);
    EXPECT_EQ(game.Session().GetRenderer().GetStats().blits, 2 + kFilmLook);
    // At strength 0 a pass costs nothing, switched on or not.
    post->EnableStaticNoise(true);
    post->Clear();
    post->SetChromaticAberrationAmount(0.0F, 0.0F);
    game.Frames(1);
    EXPECT_EQ(game.Session().GetRenderer().GetStats().blits, kFilmLook);
    EXPECT_EQ(game.Session().GetRenderer().GetStats().passes, 4);  // brightness, noise, aberration, film
    // With the film look off, nothing at all is drawn over the picture and its pass is not queued.
    post->ApplyPostQuality(0);
    game.Frames(1);
    EXPECT_EQ(game.Session().GetRenderer().GetStats().blits, 0);
    EXPECT_EQ(game.Session().GetRenderer().GetStats().passes, 3);  // the brightness's among them
}

TEST(Postprocessing, TheBrightnessPassRunsOnlyOffThePictureAsMade) {
    testing_support::SessionFixture game;
    game.Load();
    game.Frames(1);
    game::Postprocessing& post = *game::Postprocessing::GetInstance();
    ASSERT_NE(post.brightnessMaterial, nullptr);
    EXPECT_FLOAT_EQ(post.brightnessMaterial->GetFloat("_Lift"), 0.0F);
    game.Frames(1);
    EXPECT_EQ(game.Session().GetRenderer().GetStats().blits, kFilmLook);
    post.SetBrightness(1.3F);
    EXPECT_NEAR(post.brightnessMaterial->GetFloat("_Lift"), 0.3F, 1e-6F);
    game.Frames(1);
    // Through the temporary and back, then the film look over it.
    EXPECT_EQ(game.Session().GetRenderer().GetStats().blits, 2 + kFilmLook);
    // The curve the interface's calibration mark is drawn with: black and white stay, shadows lift.
    EXPECT_FLOAT_EQ(game::Postprocessing::ApplyBrightness(0.0F, 1.3F), 0.0F);
    EXPECT_FLOAT_EQ(game::Postprocessing::ApplyBrightness(1.0F, 1.3F), 1.0F);
    EXPECT_NEAR(game::Postprocessing::ApplyBrightness(0.25F, 2.0F), 0.5F, 1e-6F);
    EXPECT_FLOAT_EQ(game::Postprocessing::ApplyBrightness(0.25F, 1.0F), 0.25F);
}

TEST(Postprocessing, TheShellLoadsWithoutAnyRenderingComplaint) {
    testing_support::LogCapture log;
    testing_support::SessionFixture game(std::filesystem::path(NS_SOURCE_DIR) / "content", "en_US.UTF-8", [] {
        return std::make_unique<render_test::RecordingRenderDevice>();
    });
    game.Load();
    game.Frames(3);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
    EXPECT_GT(game.Session().GetRenderer().GetStats().drawCalls, 20);
}

}  // namespace

// The program's window end to end, under the test's display: --screenshot, and a window it cannot have.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "engine/render/Image.h"
#include "tests/render/PixelTestSupport.h"
#include "tests/support/GameProcess.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::RunGame;
using testing_support::RunResult;

TEST(Screenshot, TheLastFrameOfTheShellIsWrittenAsAPicture) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    testing_support::TempDir dir;
    const auto shot = dir.Path() / "shot.png";
    // Sixty frames of 0.02 s put the picture 1.2 s into the run, counted in game time whatever the
    // machine's speed.
    const RunResult run = RunGame("--frames 60 --dt 0.02 --seed 1 --prefs-dir " + dir.Path().string() +
                                  " --screenshot " + shot.string());
    ASSERT_EQ(run.status, 0) << run.out;
    std::string error;
    auto image = engine::Image::Load(shot, error);
    // Stops here when the file does not load, since the checks below dereference the image.
    ASSERT_TRUE(image.has_value()) << error << "\n" << run.out;
    EXPECT_EQ(image->width, 1280);
    EXPECT_EQ(image->height, 720);
    // A lit room: the lamps' glow, dark corners and a floor between.
    const auto whole = render_test::Region(*image, 0, 0, image->width, image->height);
    EXPECT_GT(whole.mean, 25.0F);
    // The mean alone would pass an evenly grey picture; its deviation would be 0, so this check
    // catches it.
    EXPECT_GT(whole.deviation, 20.0F);
    // The first 180 of the 720 rows must hold strong contrast by themselves, not just the picture
    // as a whole.
    EXPECT_GT(render_test::Region(*image, 0, 0, image->width, image->height / 4).deviation, 30.0F);
}

// Has no display check, unlike its neighbours: a headless run needs no window.
TEST(Screenshot, AHeadlessRunSaysItDrawsNothingAndWritesNoPicture) {
    testing_support::TempDir dir;
    const auto shot = dir.Path() / "shot.png";
    const RunResult run = RunGame("--headless --frames 3 --prefs-dir " + dir.Path().string() +
                                  " --screenshot " + shot.string());
    // A picture that cannot be taken is reported in the output but is no failure, so the status
    // stays 0.
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_FALSE(std::filesystem::exists(shot));
    EXPECT_NE(run.out.find("no picture is written"), std::string::npos) << run.out;
}

TEST(Screenshot, AWindowThatCannotBeHadStopsTheProgramWithAMessage) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    testing_support::TempDir dir;
    // SDL has no video driver of this name, so the window fails even though the display is there.
    const RunResult run = RunGame("--frames 3 --prefs-dir " + dir.Path().string(), "SDL_VIDEODRIVER=nosuch ");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("cannot draw"), std::string::npos) << run.out;
}

}  // namespace

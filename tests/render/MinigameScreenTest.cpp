// The minigame's picture on a store monitor, drawn: the view flown onto the glass shows the title over
// the overlay, then the road with its pavements and the runner; and Mia's face on her monitor.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/minigames/CrossTheRoad.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "game/monster/Monster.h"
#include "game/player/Player.h"
#include "tests/render/PixelTestSupport.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

constexpr double kDt = 0.05;
constexpr int kWidth = 480;
constexpr int kHeight = 270;

game::Game& TheGame() {
    return *game::Game::GetInstance();
}

class MinigameScreen : public ::testing::Test {
protected:
    void SetUp() override {
        if (!render_test::HasDisplay()) {
            GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
        }
        std::string error;
        // Small, so that the walk to the monitor costs the rasteriser little.
        window_ = engine::GlWindow::Create("minigame screen test", kWidth, kHeight, error, false);
        ASSERT_NE(window_, nullptr) << error;
        engine::GlWindow& gl = *window_;
        game_ = std::make_unique<testing_support::SessionFixture>(
            std::filesystem::path(NS_SOURCE_DIR) / "content", "en_US.UTF-8",
            [&gl] { return std::make_unique<engine::GlesRenderDevice>(gl); });
        walker_ = std::make_unique<testing_support::StoryWalker>(*game_, kDt);
    }
    void TearDown() override {
        walker_.reset();
        game_.reset();
        window_.reset();
    }
    void ContinueAt(int taskId, const std::string& inventory) {
        game_->Load();
        game::Data::GetInstance()->UpdateSave(inventory + "<<" + std::to_string(taskId) + "<<");
        game_->Session().StartAtFirstFrame(true);
        ASSERT_TRUE(
            game_->FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 1000, kDt));
        // The screens are what these shots are of: the TV man, who would catch the player on the way
        // to them, is kept out of it.
        TheGame().GetMonster()->Disable();
        walker_->Wait(1.7);
    }
    game::CrossTheRoad& Road() {
        return *game_->World().FindPath("Minigames/CrossTheRoad")->GetComponent<game::CrossTheRoad>();
    }
    engine::Image Shot(const char* name) {
        auto image = game_->Session().GetRenderer().ReadScreen();
        EXPECT_TRUE(image.has_value());
        if (!image) {
            return {};
        }
        // A person may look at the pictures: NS_SHOTS names a folder for them.
        if (const char* folder = std::getenv("NS_SHOTS")) {
            image->WritePng(std::filesystem::path(folder) / (std::string(name) + ".png"));
        }
        return std::move(*image);
    }
    // The middle of the view, where the glass fills the picture.
    static render_test::Stats Middle(const engine::Image& image) {
        return render_test::Region(image, image.width / 4, image.height / 4, image.width * 3 / 4,
                                   image.height * 3 / 4);
    }
    // The mean colour over a rectangle given in fractions of the picture.
    static glm::vec3 MeanColour(const engine::Image& image, float fx0, float fy0, float fx1, float fy1) {
        const int x0 = static_cast<int>(fx0 * static_cast<float>(image.width));
        const int x1 = static_cast<int>(fx1 * static_cast<float>(image.width));
        const int y0 = static_cast<int>(fy0 * static_cast<float>(image.height));
        const int y1 = static_cast<int>(fy1 * static_cast<float>(image.height));
        glm::dvec3 sum(0.0);
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const glm::u8vec4 c = image.At(x, y);
                sum += glm::dvec3(c.r, c.g, c.b);
            }
        }
        return glm::vec3(sum / static_cast<double>((x1 - x0) * (y1 - y0)));
    }

    std::unique_ptr<engine::GlWindow> window_;
    std::unique_ptr<testing_support::SessionFixture> game_;
    std::unique_ptr<testing_support::StoryWalker> walker_;
};

TEST_F(MinigameScreen, TheMonitorShowsTheTitleThenTheRoadThenGameOver) {
    ContinueAt(10, "5>>>");
    ASSERT_TRUE(walker_->WalkThrough({{5.5F, -7.1F}, {7.55F, -8.0F}, {7.55F, -10.8F}}));
    walker_->LookAt({7.55F, 1.53F, -11.9F});
    walker_->Wait(0.5);
    const engine::Image before = Shot("minigame_monitor");
    walker_->Use({7.55F, 1.53F, -11.9F});
    walker_->Wait(1.0);
    const engine::Image title = Shot("minigame_title");
    // The overlay covers the glass, dark, with the bright title across it.
    const render_test::Stats titled = Middle(title);
    EXPECT_LT(titled.mean, 60.0F);
    EXPECT_GT(titled.deviation, 8.0F) << "the title is drawn on the overlay";

    // Played to lose: onto the first lane, where the cars come.
    game::ScriptedMinigamePlayer reckless(game::ScriptedMinigamePlayer::Aim::Lose);
    reckless.Start();
    ASSERT_TRUE(game_->FramesUntil([this] { return Road().IsControlsEnabled() && !Road().IsCountingDown(); },
                                   400, kDt));
    walker_->Wait(2.0);
    const engine::Image running = Shot("minigame_running");
    // The road's grey band across the middle of the glass, the green verge above the pavement.
    const glm::vec3 road = MeanColour(running, 0.33F, 0.42F, 0.67F, 0.46F);
    EXPECT_NEAR(road.r, road.g, 20.0F) << "grey tarmac";
    EXPECT_GT(road.r, 30.0F);
    const glm::vec3 verge = MeanColour(running, 0.23F, 0.10F, 0.77F, 0.13F);
    EXPECT_GT(verge.g, verge.r + 15.0F) << "the green around the road";
    const double until = game_->Session().RunTime() + 90.0;
    ASSERT_TRUE(game_->FramesUntil([&] { return Road().IsGameOver() || game_->Session().RunTime() > until; },
                                   100000, kDt));
    ASSERT_TRUE(Road().IsGameOver());
    walker_->Wait(0.3);
    const engine::Image over = Shot("minigame_game_over");
    // "GAME OVER!" over the game as the view flies back.
    EXPECT_EQ(Road().GetTitleText(), "GAME OVER!");
    EXPECT_GT(Middle(over).deviation, 10.0F);
    reckless.Stop();
}

TEST_F(MinigameScreen, MiasMonitorShowsHerFace) {
    ContinueAt(11, ">>>");
    ASSERT_TRUE(walker_->WalkThrough({{-5.0F, -2.0F},
                                      {-5.0F, 0.0F},
                                      {-7.0F, 0.0F},
                                      {-7.0F, 5.0F},
                                      {-10.0F, 5.0F},
                                      {-12.5F, 5.0F},
                                      {-12.5F, 9.0F},
                                      {-13.3F, 9.4F}}));
    walker_->Use({-14.0F, 1.08F, 11.05F});
    walker_->Wait(3.0);
    const engine::Image mia = Shot("minigame_mia");
    EXPECT_GT(Middle(mia).deviation, 10.0F) << "her face on the glass";
}

}  // namespace

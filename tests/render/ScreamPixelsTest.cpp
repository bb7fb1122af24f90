// The scream as it looks, in a real window on the real game: the TV man's face fills the view while it
// flickers, the static drowns it at the end, and the revive offer comes up over the darkened view; with
// flashing reduced its flicker keeps to three flashes a second.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/lib/Session.h"
#include "engine/animation/Animator.h"
#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "engine/scene/Node.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/monster/Scream.h"
#include "game/player/Player.h"
#include "tests/render/PixelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr double kStep = 0.02;

class ScreamInAWindow : public testing::Test {
protected:
    ScreamInAWindow() = default;
    // A smaller window, and the run's start in coarser steps, for tests that read many frames.
    ScreamInAWindow(int width, int height, double startStep)
        : width_(width), height_(height), startStep_(startStep) {}

    void SetUp() override {
        if (!render_test::HasDisplay()) {
            GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
        }
        std::string error;
        window_ = engine::GlWindow::Create("scream test", width_, height_, error, false);
        ASSERT_NE(window_, nullptr) << error;
        app::SessionConfig config;
        config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
        config.prefsDir = prefs_.Path();
        config.soundsDir = prefs_.Path() / "no-sounds";
        config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
        config.seed = 1;
        config.localeSource = [] { return std::vector<std::string>{"en_US"}; };
        engine::GlWindow& gl = *window_;
        config.renderDevice = [&gl] { return std::make_unique<engine::GlesRenderDevice>(gl); };
        session_ = std::make_unique<app::Session>(config);
        session_->GetUi().SetScreenSize({width_, height_});
        session_->LoadFirstScene();
        session_->StartAtFirstFrame(false);
        for (long i = 0; i < std::lround(3.0 / startStep_); ++i) {
            session_->Frame(startStep_);
        }
        ASSERT_EQ(game::Game::GetInstance()->GetState(), game::Game::kPlaying);
    }
    void TearDown() override {
        session_.reset();
        window_.reset();
    }

    void Seconds(double seconds) {
        for (long i = 0; i < std::lround(seconds / kStep); ++i) {
            session_->Frame(kStep);
        }
    }
    void Scream() {
        game::Game& game = *game::Game::GetInstance();
        game::Player& player = *game.GetPlayer();
        engine::Node& body = player.GetNode();
        const glm::quat facing = body.GetWorldRotation();
        game.GetMonster()->GetNode().SetWorldPose(
            body.GetWorldPosition() + facing * glm::vec3(0.0F, 0.0F, 1.4F),
            facing * glm::angleAxis(glm::pi<float>(), glm::vec3(0.0F, 1.0F, 0.0F)));
        engine::Node& monsterBody = *session_->GetWorld().FindPath("Monster/Body");
        game::Scream::GetInstance()->DoScream(*monsterBody.GetComponent<engine::Animator>(), player);
    }
    engine::Image Shot() {
        std::optional<engine::Image> shown = session_->GetRenderer().ReadScreen();
        EXPECT_TRUE(shown.has_value());
        return shown ? *shown : engine::Image(1, 1);
    }

    // The mean luminance step between horizontal neighbours over the middle of the view.
    static float Roughness(const engine::Image& image) {
        double sum = 0.0;
        int count = 0;
        for (int y = 300; y < 420; y += 2) {
            for (int x = 540; x < 740; ++x) {
                sum += std::abs(render_test::Luminance(image.At(x, y)) -
                                render_test::Luminance(image.At(x + 1, y)));
                ++count;
            }
        }
        return static_cast<float>(sum / count);
    }

    int width_ = kWidth;
    int height_ = kHeight;
    double startStep_ = kStep;
    std::unique_ptr<engine::GlWindow> window_;
    std::unique_ptr<app::Session> session_;
    engine::test::TempDir prefs_{"nightshift-scream-shot"};
};

TEST_F(ScreamInAWindow, TheFaceFillsTheViewTheStaticDrownsItAndTheOfferComesOverTheDarkenedView) {
    Scream();
    Seconds(1.0);
    // The face's pictures are flat shapes, the whole set in view; static makes every pixel differ from
    // its neighbour (well above 15, below).
    const float face = Roughness(Shot());
    EXPECT_LT(face, 10.0F) << "a picture, not static, fills the view";

    Seconds(1.65);
    const float drowned = Roughness(Shot());
    EXPECT_GT(drowned, 15.0F) << "the static fills the screen";

    Seconds(1.2);
    ASSERT_TRUE(session_->GetWorld().FindPath("UI/Revive")->IsActiveInHierarchy());
    const engine::Image offer = Shot();
    // The panel's dark red over the static, away from its buttons and text.
    glm::dvec3 sum(0.0);
    int count = 0;
    for (int y = 20; y < 120; y += 2) {
        for (int x = 20; x < kWidth - 20; x += 4) {
            sum += glm::dvec3(glm::vec3(offer.At(x, y)));
            ++count;
        }
    }
    const glm::dvec3 mean = sum / static_cast<double>(count);
    EXPECT_GT(mean.r, mean.g + 5.0) << "the offer's red";
    EXPECT_LT(mean.r + mean.g + mean.b, 3.0 * 80.0) << "over a darkened view";
}

// The most of `times` within any one second.
int MostInASecond(const std::vector<double>& times) {
    int most = 0;
    for (const double start : times) {
        int inside = 0;
        for (const double t : times) {
            inside += t >= start && t < start + 1.0 - 1e-9 ? 1 : 0;
        }
        most = std::max(most, inside);
    }
    return most;
}

// The flicker as the screen shows it, in a small window: frames read back at a fixed step from the
// snap onto the face to the static's fade. The face fills the middle quarter of the view; a flash is
// counted where that quarter's mean luminance changes by 8 (of 255) or more from one frame to the next.
// That is every change of picture (the closest two, the black and the red, differ by 14) and none of a
// picture's own frames (they differ by 4 at most as the camera shakes): each change counts as a whole
// flash, as the limiter counts it.
class ScreamFlashes : public ScreamInAWindow {
protected:
    static constexpr int kSmallWidth = 320;
    static constexpr int kSmallHeight = 180;
    ScreamFlashes() : ScreamInAWindow(kSmallWidth, kSmallHeight, 0.05) {}

    // The times of the flashes of one scream's flicker.
    std::vector<double> Flashes(bool reduce) {
        game::Data::GetInstance()->UpdateFlashingReduced(reduce);
        Scream();
        Seconds(0.44);  // the glide, to just past the snap
        constexpr double kFrame = 0.04;
        std::vector<double> times;
        std::optional<float> last;
        for (int frame = 0; frame * kFrame < 1.35; ++frame) {
            session_->Frame(kFrame);
            const float middle = render_test::Region(Shot(), kSmallWidth / 4, kSmallHeight / 4,
                                                     kSmallWidth * 3 / 4, kSmallHeight * 3 / 4)
                                     .mean;
            if (last && std::abs(middle - *last) >= 8.0F) {
                times.push_back(frame * kFrame);
            }
            last = middle;
        }
        return times;
    }
};

// As made, then (a second scream over the first, which starts it again) with flashing reduced.
TEST_F(ScreamFlashes, KeepToThreeASecondOnlyWhenReduced) {
    const std::vector<double> asMade = Flashes(false);
    EXPECT_GT(MostInASecond(asMade), 3) << "as made, the flicker is faster than the limit";
    const std::vector<double> reduced = Flashes(true);
    EXPECT_FALSE(reduced.empty()) << "the face still flickers";
    EXPECT_LE(MostInASecond(reduced), 3);
}

}  // namespace

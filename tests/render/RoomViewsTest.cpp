// Each room's fixed view (the level's Views, the README's pictures), drawn small in a real window with
// the night at the save of task 5, every lamp on: dark, not black, and not washed out. One load of the
// game for all the views: the player is stood at each in turn.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/lib/Session.h"
#include "app/lib/ViewSpot.h"
#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "tests/render/PixelTestSupport.h"
#include "tests/support/RoomViews.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr double kStep = 0.05;
// 2.5 s: the run begins at 0.8 s and the view fades in until 2.4 s (the first view taken at 1.7 s was
// still a third dark).
constexpr int kStartFrames = 50;
// After each move: the lamps that follow the player's distance have settled.
constexpr int kSettleFrames = 4;

// Luminance on 0..255. A room a player can read has a mean well off black and lit parts beside dark
// ones (the spread); a white-out has a high mean. The rooms' views stand between 28 and 48 with a spread
// of 30 to 50: loose enough for shadows, a vignette, grain and the screens' glow to darken or lighten
// them by a third, tight enough for a black room (the warehouse under its two cold tubes was 12) or a
// blown-out one.
constexpr float kDarkest = 18.0F;
constexpr float kBrightest = 110.0F;
constexpr float kFlattest = 12.0F;
// A room where most of the picture is black reads as a black room, however bright its lamp.
constexpr float kMostBlack = 0.5F;

class RoomViewsInAWindow {
public:
    RoomViewsInAWindow() {
        std::string error;
        window_ = engine::GlWindow::Create("room views test", kWidth, kHeight, error, false);
        EXPECT_NE(window_, nullptr) << error;
        testing_support::WriteSavedNight(prefs_.Path(), testing_support::kEveryLightOnSave);
        app::SessionConfig config;
        config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
        config.prefsDir = prefs_.Path();
        config.soundsDir = prefs_.Path() / "no-sounds";
        config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
        config.seed = 1;
        config.localeSource = [] { return std::vector<std::string>{"en_US"}; };
        if (window_) {
            engine::GlWindow& gl = *window_;
            config.renderDevice = [&gl] { return std::make_unique<engine::GlesRenderDevice>(gl); };
        }
        session_ = std::make_unique<app::Session>(config);
        session_->GetUi().SetScreenSize({kWidth, kHeight});
        session_->LoadFirstScene();
        session_->StartAtFirstFrame(true);
        Run(kStartFrames);
    }
    ~RoomViewsInAWindow() {
        session_.reset();
        window_.reset();
    }
    RoomViewsInAWindow(const RoomViewsInAWindow&) = delete;
    RoomViewsInAWindow& operator=(const RoomViewsInAWindow&) = delete;

    bool HasWindow() const { return window_ != nullptr; }
    app::Session& Session() { return *session_; }

    // The picture from the view, or none when the player could not be stood there.
    std::optional<engine::Image> Look(const std::string& view) {
        app::ViewSpot spot(view);
        if (auto error = spot.BeforeFrame(session_->GetWorld())) {
            ADD_FAILURE() << *error;
            return std::nullopt;
        }
        if (!spot.IsPlaced()) {
            ADD_FAILURE() << "no run to stand in at " << view;
            return std::nullopt;
        }
        Run(kSettleFrames);
        return session_->GetRenderer().ReadScreen();
    }

private:
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            session_->Frame(kStep);
        }
    }

    engine::test::TempDir prefs_{"nightshift-room-views"};
    std::unique_ptr<engine::GlWindow> window_;
    std::unique_ptr<app::Session> session_;
};

TEST(RoomViews, EveryRoomIsDarkButReadableWithEveryLampOn) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    RoomViewsInAWindow views;
    ASSERT_TRUE(views.HasWindow());
    const engine::Node* generatorLamps = views.Session().GetWorld().FindPath("World/Lights/Generator");
    ASSERT_NE(generatorLamps, nullptr);
    ASSERT_TRUE(generatorLamps->IsActiveInHierarchy()) << "the save should have every lamp on";
    const std::vector<std::string> names = testing_support::RoomViewNames(views.Session().GetWorld());
    ASSERT_FALSE(names.empty()) << "the level has no views";
    for (const std::string& name : names) {
        SCOPED_TRACE("view " + name);
        const std::optional<engine::Image> picture = views.Look(name);
        ASSERT_TRUE(picture.has_value());
        const render_test::Stats whole = render_test::Region(*picture, 0, 0, picture->width, picture->height);
        int black = 0;
        for (int y = 0; y < picture->height; ++y) {
            for (int x = 0; x < picture->width; ++x) {
                black += render_test::Luminance(picture->At(x, y)) < 5.0F ? 1 : 0;
            }
        }
        const float blackShare =
            static_cast<float>(black) / static_cast<float>(picture->width * picture->height);
        EXPECT_GT(whole.mean, kDarkest) << "too dark to read";
        EXPECT_LT(whole.mean, kBrightest) << "washed out";
        EXPECT_GT(whole.deviation, kFlattest) << "flat: no lit part beside a dark one";
        EXPECT_LT(blackShare, kMostBlack) << "mostly black";
    }
}

}  // namespace

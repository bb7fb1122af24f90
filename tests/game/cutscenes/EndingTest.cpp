// The ending's slideshow on the real game: which set it shows, its timeline to the menu, the tilt of
// every slide, and the ending type across two runs.
#include "game/cutscenes/Ending.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"
#include "game/core/Game.h"
#include "game/ui/UI.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Ending;
using game::Game;
using game_tests::Path;
using game_tests::StartRun;
using game_tests::TheGame;
using testing_support::SessionFixture;

constexpr double kDt = 0.02;

class EndingTest : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(StartRun(session, false));
    }
    engine::Node& Panel() { return Path(session, "UI/Ending"); }
    Ending& Show() { return *Panel().GetComponent<Ending>(); }
    float PanelAlpha() { return Panel().GetComponent<engine::CanvasGroup>()->GetAlpha(); }

    SessionFixture session;
};

struct TimelineCase {
    const char* label;
    int endingType;
    std::size_t slides;  // 0: the content's set as it is
    double menuAt;       // seconds from the end of the story to the main menu
};

void PrintTo(const TimelineCase& c, std::ostream* out) {
    *out << c.label;
}

class EndingTimeline : public EndingTest, public ::testing::WithParamInterface<TimelineCase> {};

// What the player sees, frame by frame: the panel fading in over the game, the player and the tasks
// switched off at the end of that fade, the menu under the panel at the start of its last fade, and
// the panel gone 0.8 s later.
TEST_P(EndingTimeline, FadesInShowsEverySlideThenFadesOutOverTheMenu) {
    const TimelineCase& c = GetParam();
    if (c.slides != 0) {
        Show().badEnding.resize(c.slides);
        Show().goodEnding.resize(c.slides);
    }
    TheGame().SetEndingType(c.endingType);
    TheGame().EndGame();
    const std::vector<std::string> expected = c.endingType == 1 ? Show().goodEnding : Show().badEnding;
    EXPECT_EQ(Show().GetFrames(), expected);
    EXPECT_FLOAT_EQ(PanelAlpha(), 0.0F);

    std::vector<std::string> seen{Show().GetFrames().front()};
    double time = 0.0;
    double menuTime = -1.0;
    double goneTime = -1.0;
    bool playerOffAtFadeEnd = false;
    for (int frame = 0; frame < 2000 && goneTime < 0.0; ++frame) {
        session.Frames(1, kDt);
        time += kDt;
        const std::size_t index = Show().GetCurrentSprite();
        if (index < expected.size() && index == seen.size()) {
            seen.push_back(Show().GetFrames()[index]);
        }
        if (std::abs(time - 0.9) < kDt / 2) {
            playerOffAtFadeEnd = !TheGame().GetPlayerSceneObject()->IsActiveSelf();
        }
        if (menuTime < 0.0 && TheGame().GetState() == Game::kMainMenu) {
            menuTime = time;
            EXPECT_EQ(Show().GetState(), Ending::kPanelFadingOut);
            EXPECT_TRUE(Path(session, "UI/MainMenu").IsActiveSelf());
            EXPECT_GT(PanelAlpha(), 0.9F) << "the menu comes at the start of the last fade, under the panel";
        }
        if (!Panel().IsActiveSelf()) {
            goneTime = time;
        }
    }
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(playerOffAtFadeEnd);
    // Each fade and hold starts in the frame its predecessor ended in and runs from the next: a frame
    // late at most, each.
    const std::size_t slides = expected.size();
    const double slip = static_cast<double>(2 + 3 * (slides - 1) + 1) * kDt;
    EXPECT_GE(menuTime, c.menuAt - kDt / 2);
    EXPECT_LE(menuTime, c.menuAt + slip + kDt / 2);
    EXPECT_NEAR(goneTime - menuTime, Ending::kFadeSeconds, 2 * kDt);
    const auto endings = session.TraceEvents("ending");
    ASSERT_EQ(endings.size(), 1U);
    EXPECT_EQ(endings[0]["type"], c.endingType == 1 ? "good" : "bad");
}

INSTANTIATE_TEST_SUITE_P(Sets, EndingTimeline,
                         ::testing::Values(TimelineCase{"one slide goes from its hold straight to the menu",
                                                        1, 1, 2.8},
                                           TimelineCase{"the good set as the content has it", 1, 0, 10.0},
                                           TimelineCase{"the bad set as the content has it", 0, 0, 10.0},
                                           TimelineCase{"an unknown type shows the bad set", 7, 0, 10.0}));

TEST_F(EndingTest, EverySlideIsLaidAskewWithinFiveDegreesEachAtItsOwnAngle) {
    TheGame().EndGame();
    const engine::UiImage& picture = *Path(session, "UI/Ending/Frame").GetComponent<engine::UiImage>();
    std::set<float> tilts;
    std::string shown;
    while (Panel().IsActiveSelf()) {
        if (picture.GetSprite() != shown) {
            shown = picture.GetSprite();
            tilts.insert(picture.GetTilt());
            EXPECT_LE(std::abs(picture.GetTilt()), Ending::kMaxTiltDegrees);
        }
        session.Frames(1, kDt);
    }
    EXPECT_EQ(tilts.size(), Show().GetFrames().size());
}

// A good ending in one run must not carry into the next: the next night starts without Mia saved.
TEST_F(EndingTest, TheNextRunStartsWithTheBadEndingAfterAGoodOne) {
    TheGame().SetEndingType(1);
    TheGame().EndGame();
    ASSERT_TRUE(session.FramesUntil([this] { return !Panel().IsActiveSelf(); }, 1000, kDt));
    ASSERT_TRUE(StartRun(session, false));
    EXPECT_EQ(TheGame().GetEndingType(), 0);
    TheGame().EndGame();
    EXPECT_EQ(Show().GetFrames(), Show().badEnding);
    EXPECT_EQ(session.TraceEvents("ending").back()["type"], "bad");
}

}  // namespace

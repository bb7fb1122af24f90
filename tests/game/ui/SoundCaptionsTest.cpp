// The caption line for sounds of the world on the real interface, heard and advanced by hand: where a
// sound lies from the listener, one caption per kind per few seconds, kinds sharing the line, and the
// sounds it leaves alone.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Spatial.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/ui/SoundCaptions.h"
#include "game/ui/Subtitles.h"
#include "game/ui/UI.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::SoundCaptions;
using game::SoundDirection;
using testing_support::SessionFixture;

struct DirectionCase {
    const char* name;
    glm::vec3 right;  // the listener's right-hand side; the listener stands at the origin
    glm::vec3 source;
    SoundDirection expected;
};

void PrintTo(const DirectionCase& c, std::ostream* out) {
    *out << c.name;
}

class CaptionDirection : public ::testing::TestWithParam<DirectionCase> {};

TEST_P(CaptionDirection, IsTheSideTheSoundLiesOnFromTheListenersView) {
    const DirectionCase& c = GetParam();
    const engine::Listener listener{glm::vec3(0.0F), c.right};
    EXPECT_STREQ(game::DirectionName(game::DirectionOf(listener, c.source)), game::DirectionName(c.expected));
}

// Facing +z, the right-hand side is +x; facing +x, it is -z.
INSTANTIATE_TEST_SUITE_P(
    Captions, CaptionDirection,
    ::testing::Values(DirectionCase{"StraightAhead", {1, 0, 0}, {0, 0, 6}, SoundDirection::Ahead},
                      DirectionCase{"ToTheLeft", {1, 0, 0}, {-6, 0, 0}, SoundDirection::Left},
                      DirectionCase{"ToTheRight", {1, 0, 0}, {6, 0, 0}, SoundDirection::Right},
                      DirectionCase{"StraightBehind", {1, 0, 0}, {0, 0, -6}, SoundDirection::Behind},
                      DirectionCase{"AheadJustInsideTheCone", {1, 0, 0}, {-4, 0, 5}, SoundDirection::Ahead},
                      DirectionCase{"LeftJustOutsideTheCone", {1, 0, 0}, {-5, 0, 4}, SoundDirection::Left},
                      DirectionCase{"BehindOnTheRight", {1, 0, 0}, {3, 0, -5}, SoundDirection::Behind},
                      DirectionCase{"HeightDoesNotCount", {1, 0, 0}, {-6, 30, 0.5F}, SoundDirection::Left},
                      DirectionCase{"FacingEastNorthIsLeft", {0, 0, -1}, {0, 0, 6}, SoundDirection::Left},
                      DirectionCase{"FacingEastWestIsBehind", {0, 0, -1}, {-6, 0, 0}, SoundDirection::Behind},
                      DirectionCase{
                          "RightTiltedOffTheFloor", {0.8F, 0.6F, 0}, {-6, 0, 0}, SoundDirection::Left},
                      DirectionCase{"OnTheListenersOwnPlace", {1, 0, 0}, {0, 5, 0}, SoundDirection::Ahead}),
    [](const ::testing::TestParamInfo<DirectionCase>& row) { return std::string(row.param.name); });

// The listener stands high above the building, facing +z, where nothing stands in the way of sight.
const glm::vec3 kEars{0.0F, 60.0F, 0.0F};
const glm::vec3 kLeft = kEars + glm::vec3(-5.0F, -1.0F, 0.0F);
const glm::vec3 kBehind = kEars + glm::vec3(0.0F, -1.0F, -6.0F);
const glm::vec3 kAhead = kEars + glm::vec3(0.0F, -1.0F, 6.0F);

class SoundCaptionLine : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        session.World().GetAudio().SetListener({kEars, {1.0F, 0.0F, 0.0F}});
        Line().SetOn(true);
    }
    static SoundCaptions& Line() { return *game::UI::GetInstance()->soundCaptions; }
    std::vector<std::string> Captions() const { return game_tests::TraceValues(session, "caption", "text"); }
    // Steps heard every half second for `seconds`, the line advanced between.
    static void StepsFor(float seconds, const glm::vec3& at) {
        const int steps = static_cast<int>(std::ceil(seconds / 0.5F));
        for (int step = 0; step < steps; ++step) {
            Line().Hear("tvman_step", at);
            Line().Tick(0.5F);
        }
    }

    SessionFixture session;
};

TEST_F(SoundCaptionLine, StepsGetOneCaptionEveryFewSecondsNotOneAStep) {
    StepsFor(2.0F, kLeft);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"[Heavy footsteps, left]"}));
    EXPECT_EQ(Line().GetLine(), "[Heavy footsteps, left]");
    StepsFor(Line().repeatSeconds, kBehind);  // the first gone, the kind free again
    EXPECT_EQ(Captions(), (std::vector<std::string>{"[Heavy footsteps, left]", "[Heavy footsteps, behind]"}));
    const auto shown = session.TraceEvents("caption");
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[1]["kind"], "captions_steps");
    EXPECT_EQ(shown[1]["direction"], "behind");
}

TEST_F(SoundCaptionLine, KindsShareTheLineAndEachGoesAfterItsOwnTime) {
    Line().Hear("tvman_step", kLeft);
    Line().Tick(1.0F);
    Line().Hear("door_hinge_open", kBehind);
    Line().Tick(0.1F);
    EXPECT_EQ(Line().GetLine(), "[Heavy footsteps, left]   [A door creaks open, behind]");
    EXPECT_EQ(game_tests::Path(session, "UI/SoundCaptions/Background/Label")
                  .GetComponent<engine::Text>()
                  ->GetText(),
              Line().GetLine());
    EXPECT_FLOAT_EQ(Line().GetAlpha(), 1.0F);
    Line().Tick(Line().showSeconds - 1.0F);  // the steps' time is up, the door's is not
    EXPECT_EQ(Line().GetLine(), "[A door creaks open, behind]");
    Line().Tick(1.0F);
    EXPECT_EQ(Line().GetLine(), "");
    Line().Tick(SoundCaptions::kFadeSeconds);
    EXPECT_FLOAT_EQ(Line().GetAlpha(), 0.0F);
    EXPECT_FALSE(game::Subtitles::GetInstance()->IsShow()) << "the subtitles are a box of their own";
}

// A sound heard once, then the line advanced a little: nothing is captioned.
struct QuietCase {
    const char* name;
    const char* clip;
    glm::vec3 at;
    bool on;
};

void PrintTo(const QuietCase& c, std::ostream* out) {
    *out << c.name;
}

class UncaptionedSound : public SoundCaptionLine, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(UncaptionedSound, LeavesTheLineEmpty) {
    const QuietCase& c = GetParam();
    Line().SetOn(c.on);
    Line().Hear(c.clip, c.at);
    Line().Tick(0.1F);
    EXPECT_EQ(Line().GetLine(), "");
    EXPECT_TRUE(Captions().empty());
    EXPECT_FLOAT_EQ(Line().GetAlpha(), 0.0F);
}

INSTANTIATE_TEST_SUITE_P(
    Captions, UncaptionedSound,
    ::testing::Values(QuietCase{"SwitchedOff", "tvman_step", kLeft, false},
                      QuietCase{"NotASignificantSound", "item_drop", kLeft, true},
                      QuietCase{"StepsFarAway", "tvman_step", kEars + glm::vec3(-30.0F, 0.0F, 0.0F), true},
                      QuietCase{"ADoorInPlainSight", "door_hinge_open", kAhead, true},
                      QuietCase{"AClosingDoor", "door_hinge_close", kBehind, true}),
    [](const ::testing::TestParamInfo<QuietCase>& row) { return std::string(row.param.name); });

TEST_F(SoundCaptionLine, ADoorAheadBehindAWallIsOutOfSight) {
    // In the corridor east of the store, facing west at its wall: a door in the store lies ahead, unseen.
    session.World().GetAudio().SetListener({{11.0F, 1.6F, -12.0F}, {0.0F, 0.0F, 1.0F}});
    Line().Hear("door_hinge_open", {8.0F, 0.0F, -9.5F});
    EXPECT_EQ(Line().GetLine(), "[A door creaks open, ahead]");
}

TEST_F(SoundCaptionLine, SwitchingOffClearsTheLineAtOnce) {
    Line().Hear("tvman_voice", kBehind);
    Line().Tick(SoundCaptions::kFadeSeconds);
    EXPECT_FLOAT_EQ(Line().GetAlpha(), 1.0F);
    EXPECT_EQ(Line().GetLine(), "[The TV man is chasing you, behind]");
    Line().SetOn(false);
    EXPECT_EQ(Line().GetLine(), "");
    EXPECT_FLOAT_EQ(Line().GetAlpha(), 0.0F);
}

}  // namespace

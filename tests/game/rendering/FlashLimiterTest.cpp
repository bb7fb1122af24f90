// Reduced flashing: the rule of three flashes in any second, and each flashing thing of the building
// keeping to it on the real game (a failing lamp's stutter, the power cut, the scream's pictures) while
// flashing as made with the option off.
#include "game/rendering/FlashLimiter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/Animator.h"
#include "engine/render/Light.h"
#include "game/core/Data.h"
#include "game/monster/Monster.h"
#include "game/monster/Scream.h"
#include "game/rendering/Postprocessing.h"
#include "game/world/LampFlicker.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game::FlashLimiter;
using game_tests::Path;
using game_tests::TheGame;

// The most flashes that start within any one second (a window closed at its start, open at its end).
int MostInASecond(const std::vector<double>& times) {
    // Trying windows that start at a flash is enough: a window starting between flashes can slide
    // forward to its first flash without losing one.
    int most = 0;
    for (std::size_t first = 0; first < times.size(); ++first) {
        int inside = 0;
        for (const double t : times) {
            // The small margin keeps a flash exactly one window after the first outside the count,
            // even when the sum of the doubles comes out slightly high.
            inside += t >= times[first] && t < times[first] + FlashLimiter::kWindowSeconds - 1e-9 ? 1 : 0;
        }
        most = std::max(most, inside);
    }
    return most;
}

// One run of the rule. The two lists pair up by index, and the times must not go backwards because
// one limiter hears them in order.
struct RuleCase {
    const char* name;
    std::vector<double> asked;  // seconds at which a flash asks to start
    std::vector<bool> allowed;  // what the rule answers
};

void PrintTo(const RuleCase& c, std::ostream* out) {
    *out << c.name;
}

class FlashRule : public ::testing::TestWithParam<RuleCase> {};

TEST_P(FlashRule, AllowsThreeFlashesInAnySecond) {
    const RuleCase& c = GetParam();
    FlashLimiter limiter;
    std::vector<bool> answers;
    std::vector<double> taken;
    for (const double t : c.asked) {
        // The limiter remembers the flashes it granted, so each answer depends on the asks before
        // it. Granted times are kept apart for a second check that does not rely on the row's
        // expected answers.
        answers.push_back(limiter.TakeFlash(t));
        if (answers.back()) {
            taken.push_back(t);
        }
    }
    EXPECT_EQ(answers, c.allowed);
    EXPECT_LE(MostInASecond(taken), FlashLimiter::kMostFlashes);
}

// In the held-back row, the ask at 1.05 finds the flash at 0.0 expired and just 0.1 and 0.2 still
// counting, so it passes. Had the refused asks at 0.3, 0.6 and 0.9 counted, it would be refused.
// The last row shows that a quiet spell saves up nothing: three flashes from 5.0 pass and the
// fourth is refused.
INSTANTIATE_TEST_SUITE_P(
    Flashes, FlashRule,
    ::testing::Values(
        RuleCase{"ThreeAtOnceThenNoneUntilTheFirstIsASecondOld",
                 {0.0, 0.0, 0.0, 0.5, 0.999, 1.0, 1.0},
                 {true, true, true, false, false, true, true}},
        RuleCase{
            "SpreadFlashesAllPass", {0.0, 0.4, 0.8, 1.2, 1.6, 2.0}, {true, true, true, true, true, true}},
        RuleCase{"AHeldBackFlashDoesNotCount",
                 {0.0, 0.1, 0.2, 0.3, 0.6, 0.9, 1.05, 1.15, 1.25},
                 {true, true, true, false, false, false, true, true, true}},
        RuleCase{"ABurstAfterAQuietSpell", {0.0, 5.0, 5.01, 5.02, 5.03}, {true, true, true, true, false}}),
    [](const ::testing::TestParamInfo<RuleCase>& row) { return std::string(row.param.name); });

// A flashing source of the building, made to flash, with the times its flashes started.
enum class Source { Lamp, PowerCut, Scream };

struct SourceCase {
    const char* name;
    Source source;
    bool reduce;
};

void PrintTo(const SourceCase& c, std::ostream* out) {
    *out << c.name;
}

// Each source helper sets its effect going in a running game and hands Watch a predicate that
// tells when a flash began. Watch returns the start times that MostInASecond then counts.
class FlashingSources : public player_tests::PlayingTest, public ::testing::WithParamInterface<SourceCase> {
protected:
    // Frames for `seconds`, noting the time of each frame where `flashed` says a flash began.
    std::vector<double> Watch(double seconds, const std::function<bool()>& flashed) {
        std::vector<double> times;
        for (int frame = 1; frame <= static_cast<int>(std::lround(seconds / 0.02)); ++frame) {
            session.Frames(1);
            // Called once per frame, after the frame has run: the predicates compare with what
            // they saw last time, so an extra call would swallow a flash.
            if (flashed()) {
                // The time is computed from the frame number rather than summed, so rounding error
                // does not build up.
                times.push_back(frame * 0.02);
            }
        }
        return times;
    }

    // A light's drops from its full intensity.
    std::function<bool()> Drops(const engine::Light& light, float bright) {
        // Counts the change from lit to dark, so a lamp that stays dark for several frames is one
        // flash. It starts as lit, which makes a lamp already dark on the first watched frame
        // count as a drop. The light is held by reference and must outlive the predicate.
        return [&light, bright, wasLit = true]() mutable {
            const bool lit = light.GetIntensity() >= bright;
            const bool dropped = wasLit && !lit;
            wasLit = lit;
            return dropped;
        };
    }

    std::vector<double> LampStutter() {
        engine::Node& lamp = Path(session, "World/Lights/Corridors/Lamp1");
        const auto& flicker = *lamp.GetComponent<game::LampFlicker>();
        // Waits up to 600 frames, 12 s at 0.02 s each, for the stutter to begin. EXPECT is used
        // because ASSERT cannot return from a function with a result.
        EXPECT_TRUE(session.FramesUntil([&] { return flicker.IsStuttering(); }, 600));
        return Watch(flicker.stutter + 0.1, Drops(*lamp.GetComponent<engine::Light>(), flicker.GetBright()));
    }

    std::vector<double> PowerCut() {
        const auto& lamp = *Path(session, "World/Lights/Store/Lamp1").GetComponent<engine::Light>();
        // Read before the cut is switched on, while the lamp still has the intensity that drops
        // are measured against.
        const float bright = lamp.GetIntensity();
        Path(session, "Story/PowerCut").SetActive(true);  // as the last TV does
        return Watch(1.3, Drops(lamp, bright));
    }

    std::vector<double> ScreamPictures() {
        engine::Node& body = player().GetNode();
        const glm::quat facing = body.GetWorldRotation();
        // Stands the monster 1.4 ahead of the player and turns it half a circle about the
        // vertical, so that the two face each other.
        TheGame().GetMonster()->GetNode().SetWorldPose(
            body.GetWorldPosition() + facing * glm::vec3(0.0F, 0.0F, 1.4F),
            facing * glm::angleAxis(glm::pi<float>(), glm::vec3(0.0F, 1.0F, 0.0F)));
        game::Scream& scream = *game::Scream::GetInstance();
        scream.DoScream(*Path(session, "Monster/Body").GetComponent<engine::Animator>(), player());
        // The counter is sampled after the scream has started, so a change made inside DoScream is
        // not counted. Several changes within one frame count as one.
        return Watch(2.5, [&scream, changes = scream.GetPictureChanges()]() mutable {
            const bool changed = scream.GetPictureChanges() != changes;
            changes = scream.GetPictureChanges();
            return changed;
        });
    }
};

TEST_P(FlashingSources, KeepToThreeFlashesASecondOnlyWhenAskedTo) {
    const SourceCase& c = GetParam();
    // Set before the source starts, and set in the rows with the option off too, since Data is a
    // shared instance.
    game::Data::GetInstance()->UpdateFlashingReduced(c.reduce);
    std::vector<double> flashes;
    switch (c.source) {
        case Source::Lamp:
            flashes = LampStutter();
            break;
        case Source::PowerCut:
            flashes = PowerCut();
            break;
        case Source::Scream:
            flashes = ScreamPictures();
            break;
    }
    // Without this an effect that did not flash would pass the reduced limit with an empty list.
    ASSERT_FALSE(flashes.empty()) << "it flashed at all";
    if (c.reduce) {
        EXPECT_LE(MostInASecond(flashes), FlashLimiter::kMostFlashes);
    } else {
        // Shows that the source really breaks the limit when left alone; otherwise the reduced row
        // would prove nothing.
        EXPECT_GT(MostInASecond(flashes), FlashLimiter::kMostFlashes) << "as made, it flashes faster";
    }
}

INSTANTIATE_TEST_SUITE_P(Building, FlashingSources,
                         ::testing::Values(SourceCase{"LampAsMade", Source::Lamp, false},
                                           SourceCase{"LampReduced", Source::Lamp, true},
                                           SourceCase{"PowerCutAsMade", Source::PowerCut, false},
                                           SourceCase{"PowerCutReduced", Source::PowerCut, true},
                                           SourceCase{"ScreamAsMade", Source::Scream, false},
                                           SourceCase{"ScreamReduced", Source::Scream, true}),
                         [](const ::testing::TestParamInfo<SourceCase>& row) {
                             return std::string(row.param.name);
                         });

class StaticGrain : public player_tests::PlayingTest {};

TEST_F(StaticGrain, ChangesThreeTimesASecondWhileFlashingIsReduced) {
    game::Postprocessing& post = *game::Postprocessing::GetInstance();
    ASSERT_NE(post.staticNoiseMaterial, nullptr);
    // Going back to false checks that the normal grain rate returns when the option is switched
    // off in a running game.
    for (const bool reduce : {false, true, false}) {
        game::Data::GetInstance()->UpdateFlashingReduced(reduce);
        session.Frames(2);  // the player writes the noise each physics step
        EXPECT_FLOAT_EQ(post.staticNoiseMaterial->GetFloat("_GrainRate"),
                        reduce ? 3.0F : game::Postprocessing::kGrainRate);
    }
}

}  // namespace

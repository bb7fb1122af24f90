// The lucky claw on the real content: its difficulty table, the claw's reach, the zones' values and
// scoring, the win that also hands the ball back, the trail behind the ball, and its content errors.
#include "game/minigames/LuckyClaw.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/minigames/Ball.h"
#include "game/minigames/PointZone.h"
#include "game/minigames/Trail.h"
#include "game/player/PlayerInput.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/game/core/TestContent.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game::LuckyClaw;
using game::PointZone;
using game_tests::Path;

// The difficulty table: 1 is the mildest, 0 (and anything unknown) the hardest.
struct DifficultyCase {
    int difficulty;
    LuckyClaw::Difficulty expected;
};
std::ostream& operator<<(std::ostream& out, const DifficultyCase& c) {
    return out << "difficulty " << c.difficulty;
}

class ClawDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

// Pure table check without a session; ClawLevels below checks that the level on the real content
// follows the same rows.
TEST_P(ClawDifficulty, SetsTheTargetTheObstacleGroupsAndTheSway) {
    const DifficultyCase c = GetParam();
    const LuckyClaw::Difficulty got = LuckyClaw::DifficultyFor(c.difficulty);
    EXPECT_EQ(got.scoreToWin, c.expected.scoreToWin);
    EXPECT_EQ(got.mediumObstacles, c.expected.mediumObstacles);
    EXPECT_EQ(got.hardObstacles, c.expected.hardObstacles);
    EXPECT_EQ(got.sway, c.expected.sway);
}

// Spells out the minus sign, which gtest does not accept in a case name: -1 gives "Minus1".
std::string DifficultyName(int d) {
    return d < 0 ? std::string("Minus") + std::to_string(-d) : std::to_string(d);
}

INSTANTIATE_TEST_SUITE_P(Table, ClawDifficulty,
                         ::testing::Values(DifficultyCase{1, {50, false, false, false}},
                                           DifficultyCase{2, {100, true, false, true}},
                                           DifficultyCase{0, {200, true, true, true}},
                                           DifficultyCase{3, {200, true, true, true}},
                                           DifficultyCase{-1, {200, true, true, true}}),
                         [](const auto& param) { return DifficultyName(param.param.difficulty); });

// The lucky claw on the real content, linked to a store monitor and past its title.
class ClawPlay : public player_tests::PlayingTest {
protected:
    LuckyClaw& claw() { return *Path(session, "Minigames/LuckyClaw").GetComponent<LuckyClaw>(); }
    game::ScreenWithMinigame& monitor() {
        return *Path(session, "World/TaskObjects/Monitors/Monitor1").GetComponent<game::ScreenWithMinigame>();
    }
    game::PlayerInput& input() { return *claw().GetInput(); }
    // Sets the difficulty before the link that builds the level. The wait is shorter than in the
    // other two games' tests: once the title's two seconds are over, the controls work at once.
    void Begin(int difficulty) {
        game::Data::GetInstance()->UpdateDifficulty(difficulty);
        claw().Revoke();
        claw().Enable();
        claw().BeginTransitionIn(player(), monitor());
        Seconds(2.1F);
        ASSERT_FALSE(claw().IsTitleShowing());
        ASSERT_TRUE(claw().IsControlsEnabled());
    }
    // Uses at, so an index past the end throws and does not read outside the list.
    PointZone& zone(std::size_t index) { return *claw().zones.at(index); }
    engine::Node& spawnCenter() { return *claw().spawnCenter; }
    engine::Node& ballNode() { return claw().GetBall().GetNode(); }
    // The claw moved by holding the stick for `seconds`.
    void Hold(float x, float seconds) {
        // The stick's value holds until the next OnMove, so one call moves the claw for the whole
        // time, and the zero at the end is what stops it.
        input().OnMove({x, 0.0F});
        Seconds(seconds);
        input().OnMove(glm::vec2(0.0F));
    }
    void Drop() {
        // Down, one frame, up: the step in between sees the press and lets the ball go.
        input().OnJump(true);
        session.Frames(1);
        input().OnJump(false);
    }
    // Frames until the dropped ball is back on the claw, up to `seconds`.
    bool UntilBack(float seconds) {
        // Turns seconds into frames of 0.02 s, so 8 seconds is about 400 frames.
        const int frames = static_cast<int>(seconds / 0.02F);
        for (int frame = 0; frame < frames; ++frame) {
            // Steps before it looks and returns in the very frame the ball is back, so callers can
            // check what else that frame did. False means the time ran out.
            session.Frames(1);
            if (!claw().IsBallDropped()) {
                return true;
            }
        }
        return false;
    }
    // Both parts are needed: the ball must be attached to the claw's spawn centre and also be out
    // of its falling state.
    bool Hanging() { return ballNode().GetParent() == &spawnCenter() && !claw().GetBall().IsFalling(); }
};

// What each setting makes of the level on the real content.
class ClawLevels : public ClawPlay, public ::testing::WithParamInterface<DifficultyCase> {};

TEST_P(ClawLevels, StartsWithItsTargetObstaclesAndSway) {
    const DifficultyCase c = GetParam();
    Begin(c.difficulty);
    EXPECT_EQ(claw().GetTaskText(), "Score: 0/" + std::to_string(c.expected.scoreToWin));
    EXPECT_EQ(claw().mediumObstacles->IsActiveSelf(), c.expected.mediumObstacles);
    EXPECT_EQ(claw().hardObstacles->IsActiveSelf(), c.expected.hardObstacles);
    EXPECT_EQ(claw().IsSwaying(), c.expected.sway);
    EXPECT_TRUE(Hanging());
    EXPECT_EQ(spawnCenter().GetLocalPosition(), LuckyClaw::kSpawnCenter);
    // The medium row swings half a unit either way with play time, or stands still at the mildest.
    float lowest = 0.0F;
    float highest = 0.0F;
    // 200 rounds of 2 frames make 8 seconds, more than the sine's period of about 6.3, so both
    // ends of the swing come by.
    for (int i = 0; i < 200; ++i) {
        session.Frames(2);
        const float x = claw().mediumObstacles->GetLocalPosition().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
        // Holds for every level, with a little room for rounding.
        ASSERT_LE(std::abs(x), LuckyClaw::kSway + 1e-5F);
        if (c.expected.sway) {
            ASSERT_NEAR(x, LuckyClaw::kSway * std::sin(claw().GetLifetime()), 1e-5F);
        }
    }
    if (c.expected.sway) {
        // The row is sampled every 0.04 s and may miss its exact peak, so nine tenths of the half
        // unit is enough.
        EXPECT_LT(lowest, -0.45F);
        EXPECT_GT(highest, 0.45F);
    } else {
        EXPECT_EQ(lowest, 0.0F);
        EXPECT_EQ(highest, 0.0F);
    }
}

INSTANTIATE_TEST_SUITE_P(OnContent, ClawLevels,
                         ::testing::Values(DifficultyCase{1, {50, false, false, false}},
                                           DifficultyCase{2, {100, true, false, true}},
                                           DifficultyCase{0, {200, true, true, true}}),
                         [](const auto& param) { return DifficultyName(param.param.difficulty); });

TEST_F(ClawPlay, TheClawStopsAtFourEitherWayAndTheHangingBallGoesWithIt) {
    Begin(1);
    Hold(1.0F, 0.5F);
    // Half a second at 4 units a second from the middle gives 2.
    EXPECT_NEAR(claw().GetClawX(), 2.0F, 0.05F) << "4 units a second";
    // The ball's offset from the play area in world space equals the claw's own x, so the ball is
    // carried along and not left behind.
    EXPECT_NEAR(ballNode().GetWorldPosition().x - claw().GetNode().GetWorldPosition().x, claw().GetClawX(),
                1e-4F);
    // From 2 the limit is another half second away, so the rest of the ten seconds pushes against
    // it.
    Hold(1.0F, 10.0F);
    EXPECT_FLOAT_EQ(claw().GetClawX(), LuckyClaw::kClawReach);
    EXPECT_FLOAT_EQ(claw().claw->GetLocalPosition().x, LuckyClaw::kClawReach);
    // Half stick is half speed, 2 units a second: the 8 units to the other end take 4 seconds, far
    // less than the 30 given.
    Hold(-0.5F, 30.0F);
    EXPECT_FLOAT_EQ(claw().GetClawX(), -LuckyClaw::kClawReach);
    EXPECT_TRUE(Hanging());
}

TEST_F(ClawPlay, ZoneValuesAreFiveToTwentyAndEachScoringDrawsAgain) {
    // The hardest level has the highest target, 200. At 20 points at most per drop it takes ten
    // drops or more to win, which leaves many draws to look at.
    Begin(0);
    std::set<int> seen;
    for (const auto& z : claw().zones) {
        seen.insert(z->GetScore());
        EXPECT_EQ(z->GetLabel()->GetText(), std::to_string(z->GetScore()));
    }
    // Drops from across the claw's reach: each lands in a zone, scores its value and the zone draws anew.
    const std::set<int> allowed{5, 10, 15, 20};
    for (int drop = 0; drop < 12 && !claw().IsCompleted(); ++drop) {
        // Alternates sides and varies the time from 0 to 0.6 s, so that the drops start from
        // different places, each up to 2.4 units from the one before.
        Hold(drop % 2 == 0 ? 1.0F : -1.0F, 0.1F * static_cast<float>(drop % 7));
        // The values are saved before the drop because the scoring zone draws a new one at once,
        // and the score must match the old.
        std::vector<int> before;
        for (const auto& z : claw().zones) {
            before.push_back(z->GetScore());
        }
        const int scoreBefore = claw().GetScore();
        Drop();
        ASSERT_TRUE(claw().IsBallDropped());
        ASSERT_TRUE(UntilBack(8.0F)) << "drop " << drop;
        const int gained = claw().GetScore() - scoreBefore;
        EXPECT_TRUE(allowed.contains(gained)) << gained;
        // Exactly one zone scored: its particles burst and its text shows its new value.
        int scored = 0;
        for (std::size_t i = 0; i < claw().zones.size(); ++i) {
            const PointZone& z = zone(i);
            ASSERT_TRUE(allowed.contains(z.GetScore())) << z.GetScore();
            ASSERT_EQ(z.GetLabel()->GetText(), std::to_string(z.GetScore()));
            // The sparks tell which zone scored. Comparing values would not do, since the new draw
            // may equal the old value.
            if (z.GetParticles()->IsPlaying()) {
                ++scored;
                EXPECT_EQ(before[i], gained);
            }
            seen.insert(z.GetScore());
        }
        EXPECT_EQ(scored, 1) << "drop " << drop;
        EXPECT_TRUE(Hanging());
        EXPECT_EQ(claw().GetTaskText(), "Score: " + std::to_string(claw().GetScore()) + "/" +
                                            std::to_string(claw().GetScoreToWin()));
        Seconds(0.2F);  // the sparks' emission ends
    }
    // Taken over all the draws, each of the four values has come up and no other has.
    EXPECT_EQ(seen, allowed);
}

TEST_F(ClawPlay, PassingTheTargetWinsAndTheBallIsBackOnTheClawInThatStep) {
    Begin(1);
    // 45 points first; the last drop brings 15, past 50, not onto it.
    Drop();
    // Scores fed in by hand: 20 + 20 + 5 is 45, five short of the target, so the game must still
    // be running.
    claw().OnScore(20);
    claw().OnScore(20);
    claw().OnScore(5);
    ASSERT_EQ(claw().GetScore(), 45);
    ASSERT_FALSE(claw().IsCompleted());
    // With every zone at 15 it does not matter where the ball lands: the score is 45 + 15 = 60.
    for (const auto& z : claw().zones) {
        z->SetScore(15);
    }
    Drop();
    ASSERT_TRUE(UntilBack(8.0F));
    EXPECT_EQ(claw().GetScore(), 60);
    EXPECT_TRUE(claw().IsCompleted());
    EXPECT_EQ(claw().GetTitleText(), "YOU WIN!");
    // The text shows the real score even past the target; it is not capped at 50.
    EXPECT_EQ(claw().GetTaskText(), "Score: 60/50");
    // UntilBack stopped in the frame the ball returned and no other has run since, so the win and
    // the return belong to the same step.
    EXPECT_TRUE(Hanging());
    EXPECT_FALSE(claw().IsBallDropped());
}

TEST_F(ClawPlay, ABallLandingWhereTwoZonesMeetScoresOnce) {
    Begin(1);
    // Different values let the total show which zone counted: 10 for the first alone, 30 had both
    // scored.
    zone(1).SetScore(10);
    zone(2).SetScore(20);
    Drop();
    engine::ContactInfo contact;
    // The handlers are called by hand with the ball as the other body, which sets up the meeting
    // of two zones without having to aim a drop at their border.
    contact.other = &ballNode();
    // Both enter reports of one step, in turn.
    zone(1).OnTriggerEnter2D(contact);
    // The first report has already put the ball back on the claw, so this one finds it no longer
    // falling and must change nothing.
    zone(2).OnTriggerEnter2D(contact);
    EXPECT_EQ(claw().GetScore(), 10);
    EXPECT_EQ(zone(2).GetScore(), 20) << "the second zone did not score, so keeps its value";
    EXPECT_TRUE(Hanging());
}

TEST_F(ClawPlay, ABallBalancedOnAPegIsNudgedOnAndStillScores) {
    Begin(1);
    // Straight above a peg of the fixed field: a ball dropped here would sit on the peg's top.
    const engine::Node& peg = Path(session, "Minigames/LuckyClaw/Pegs/PegA1");
    // Brought into the play area's own frame, the one GetClawX is measured in.
    const float pegX = claw().GetNode().InverseTransformPoint(peg.GetWorldPosition()).x;
    // Steps left only, so it relies on the peg lying left of the claw's start; otherwise the loop
    // ends at once and the check after it fails.
    for (int frame = 0; frame < 200 && claw().GetClawX() > pegX; ++frame) {
        // Asks for just the stick that covers the remaining way in one frame, at most full left.
        // At 4 units a second a full frame is 0.08, so with 0.04 left the stick is -0.5 and the
        // claw stops on the peg's x without overshooting.
        input().OnMove({std::max(-1.0F, (pegX - claw().GetClawX()) / (LuckyClaw::kClawSpeed * 0.02F)), 0.0F});
        session.Frames(1);
    }
    input().OnMove(glm::vec2(0.0F));
    ASSERT_FLOAT_EQ(claw().GetClawX(), pegX);
    Drop();
    // Reaching the claw again is the proof that the ball got off the peg; one that stayed there
    // would use up the six seconds.
    EXPECT_TRUE(UntilBack(6.0F)) << "the ball stayed at " << ballNode().GetWorldPosition().y;
    EXPECT_GT(claw().GetScore(), 0);
}

TEST_F(ClawPlay, TheTrailStretchesBehindTheFallingBallAndShrinksOntoItOnTheClaw) {
    Begin(1);
    const game::Trail& trail = claw().GetBall().GetTrail();
    const engine::LineRenderer& line = *ballNode().GetComponentInChildren<engine::LineRenderer>(true);
    // At least two points are needed, because the checks below compare each point with its
    // neighbour.
    ASSERT_GE(trail.GetSegments().size(), 2U);
    ASSERT_EQ(trail.GetSegments().size(), static_cast<std::size_t>(line.GetPositionCount()));
    Drop();
    // Long enough for the trail to stretch and short enough that the ball is still on its way
    // down.
    Seconds(0.4F);
    ASSERT_TRUE(claw().IsBallDropped());
    const glm::vec3 at = ballNode().GetWorldPosition();
    const auto& points = trail.GetSegments();
    EXPECT_EQ(points.front(), at);
    // Falling, no point lies below the one before it: the line hangs up behind the ball.
    for (std::size_t i = 1; i < points.size(); ++i) {
        // Equal heights are allowed here; the stretch itself is proved below by the first pair and
        // by the two ends.
        EXPECT_GE(points[i].y, points[i - 1].y) << "point " << i;
        EXPECT_EQ(line.GetPosition(static_cast<int>(i)), points[i]);
    }
    EXPECT_GT(points[1].y, points[0].y);
    EXPECT_GT(points.back().y - points.front().y, 0.3F);
    ASSERT_TRUE(UntilBack(8.0F));
    // Back on the claw: every point on the ball.
    for (const glm::vec3& point : trail.GetSegments()) {
        // Exact, because the return puts the points onto the ball at once and does not let them
        // drift there.
        EXPECT_EQ(point, ballNode().GetWorldPosition());
    }
    // A moving claw drags it out sideways; standing still, it closes up onto the ball again.
    Hold(1.0F, 0.3F);
    // The last point lags furthest, so its distance from the ball measures how far the trail is
    // drawn out.
    EXPECT_GT(glm::distance(trail.GetSegments().back(), ballNode().GetWorldPosition()), 0.1F);
    Seconds(3.0F);
    EXPECT_LT(glm::distance(trail.GetSegments().back(), ballNode().GetWorldPosition()), 1e-3F);
}

// Broken copies of the shipped play area: each a clear content error at load naming file and place.
struct BrokenCase {
    const char* name;
    const char* place;  // expected in the error's place
    // Edits the parsed play area in place, taking out one thing the game needs.
    std::function<void(nlohmann::json&)> breakIt;
};
std::ostream& operator<<(std::ostream& out, const BrokenCase& c) {
    return out << c.name;
}

// Returns a reference into the tree, so calls can be chained and the edit reaches the real node
// and not a copy.
nlohmann::json& Child(nlohmann::json& node, const std::string& name) {
    for (nlohmann::json& child : node["children"]) {
        if (child["name"] == name) {
            return child;
        }
    }
    // A renamed node in the content fails the case here, where otherwise it would be tested
    // unbroken.
    throw std::runtime_error("no child " + name);
}

// Not the fixture's Drop, which lets the ball go: this one removes the named children. With no
// match the tree stays as it was, and the case then fails as "not reported".
void Drop(nlohmann::json& node, const std::string& name) {
    auto& children = node["children"];
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&name](const nlohmann::json& child) { return child["name"] == name; }),
                   children.end());
}

class ClawContent : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(ClawContent, IsAContentErrorNamingFileAndPlace) {
    const BrokenCase& c = GetParam();
    game_tests::TestContent content("bad_minigames/AsShipped.json");
    const std::filesystem::path file = content.Path() / "templates" / "minigames" / "LuckyClaw.json";
    nlohmann::json root = nlohmann::json::parse(std::ifstream(file));
    c.breakIt(root);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // session below reads it.
    std::ofstream(file) << root.dump();
    testing_support::SessionFixture session(content.Path());
    try {
        session.Load();
        ADD_FAILURE() << "not reported";
    } catch (const engine::ContentError& error) {
        // The error names the file that places the play area, not the LuckyClaw.json template
        // edited above.
        EXPECT_NE(error.File().find("Interactive"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find(c.place), std::string::npos) << error.what();
    }
}

// The number in a place is the index in the zones list, counted from 0. Entry 0 of components is
// the one that holds the game's own fields, so the first and last cases edit it directly.
INSTANTIATE_TEST_SUITE_P(
    Broken, ClawContent,
    ::testing::Values(
        BrokenCase{"NoZones", "LuckyClaw/zones",
                   [](nlohmann::json& r) { r["components"][0]["zones"] = nlohmann::json::array(); }},
        BrokenCase{"ZoneWithoutText", "zones/2",
                   [](nlohmann::json& r) { Drop(Child(Child(r, "Zones"), "Zone2"), "Label"); }},
        BrokenCase{"ZoneWithoutSparks", "zones/0",
                   [](nlohmann::json& r) { Drop(Child(Child(r, "Zones"), "Zone0"), "Sparks"); }},
        BrokenCase{
            "BallWithoutTrail", "Ball",
            [](nlohmann::json& r) { Drop(Child(Child(Child(r, "Claw"), "SpawnCenter"), "Ball"), "Trail"); }},
        BrokenCase{"NoHardObstacles", "hardObstacles",
                   [](nlohmann::json& r) { r["components"][0].erase("hardObstacles"); }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace

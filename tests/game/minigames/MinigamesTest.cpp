// The minigame registry's choice of game, Cross the road's difficulty table, its passes, lives, hops and
// goals on the real content, and the registry's content errors.
#include "game/minigames/Minigames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/Random.h"
#include "engine/physics2d/Collider2D.h"
#include "game/core/Data.h"
#include "game/minigames/Car.h"
#include "game/minigames/CrossTheRoad.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/game/core/TestContent.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game::CrossTheRoad;
using game::Minigames;
using game_tests::Path;
using game_tests::TheGame;

// GetGameId's rules over a run of handouts: the first is entry 0, no later one is 0 or (with more than
// two entries) the one before.
struct ChoiceCase {
    int count;
    std::uint64_t seed;
};
std::ostream& operator<<(std::ostream& out, const ChoiceCase& c) {
    return out << c.count << " games, seed " << c.seed;
}

class GameChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(GameChoice, FirstIsEntryZeroThenNeverZeroNorTheLastOne) {
    const ChoiceCase c = GetParam();
    engine::Random random(c.seed);
    // No handout has happened yet, and -1 matches no entry. From then on each result is fed back
    // as the one before, so the run is checked as a chain and not as separate draws.
    int last = -1;
    std::set<int> seen;
    for (int handedOut = 0; handedOut < 300; ++handedOut) {
        const int index = Minigames::ChooseGameId(handedOut, last, c.count, random);
        if (handedOut == 0) {
            // The first handout must be entry 0 whatever the seed. ASSERT ends the case here, as
            // the later steps would only build on a wrong index.
            ASSERT_EQ(index, 0);
        } else {
            ASSERT_GE(index, 1) << "handout " << handedOut;
            ASSERT_LT(index, c.count) << "handout " << handedOut;
            // With two entries there is no other to draw: the second comes again.
            if (c.count > 2) {
                ASSERT_NE(index, last) << "handout " << handedOut;
            }
        }
        seen.insert(index);
        last = index;
    }
    // Every entry comes up over a long enough run.
    EXPECT_EQ(static_cast<int>(seen.size()), c.count);
}

INSTANTIATE_TEST_SUITE_P(Counts, GameChoice,
                         ::testing::Values(ChoiceCase{2, 1}, ChoiceCase{3, 7}, ChoiceCase{7, 42},
                                           ChoiceCase{7, 9}),
                         [](const auto& param) {
                             // The seed is part of the name because test names in a suite must
                             // differ and two cases share the count 7: 7Games_Seed42 and
                             // 7Games_Seed9.
                             return std::to_string(param.param.count) + "Games_Seed" +
                                    std::to_string(param.param.seed);
                         });

// Counting starts at handout 1, so the rule for the first handout is not what gives these answers.
// In both calls the entry before is also the only one that may come, so a repeat must be accepted
// here.
TEST(GameChoiceEdges, WithTwoGamesEveryLaterHandoutIsTheSecondAndWithOneTheFirst) {
    engine::Random random(3);
    for (int handedOut = 1; handedOut < 20; ++handedOut) {
        EXPECT_EQ(Minigames::ChooseGameId(handedOut, 1, 2, random), 1);
        EXPECT_EQ(Minigames::ChooseGameId(handedOut, 0, 1, random), 0);
    }
}

// The difficulty table.
struct DifficultyCase {
    int difficulty;
    CrossTheRoad::Difficulty expected;
};
std::ostream& operator<<(std::ostream& out, const DifficultyCase& c) {
    return out << "difficulty " << c.difficulty;
}

class RoadDifficulty : public ::testing::TestWithParam<DifficultyCase> {};

TEST_P(RoadDifficulty, SetsCarsLivesPassesAndHopSpeed) {
    const DifficultyCase c = GetParam();
    const CrossTheRoad::Difficulty got = CrossTheRoad::DifficultyFor(c.difficulty);
    EXPECT_FLOAT_EQ(got.innerDifficulty, c.expected.innerDifficulty);
    EXPECT_EQ(got.lifes, c.expected.lifes);
    EXPECT_EQ(got.passToWin, c.expected.passToWin);
    EXPECT_FLOAT_EQ(got.characterSpeed, c.expected.characterSpeed);
}

// Only 0 and 1 have rows of their own. 3 and -1 lie on either side of the range and must get the
// same values as 2, the hardest row.
INSTANTIATE_TEST_SUITE_P(Table, RoadDifficulty,
                         ::testing::Values(DifficultyCase{0, {0.5F, 4, 2, 1.0F}},
                                           DifficultyCase{1, {1.0F, 2, 4, 1.0F}},
                                           DifficultyCase{2, {1.5F, 2, 6, 0.5F}},
                                           DifficultyCase{3, {1.5F, 2, 6, 0.5F}},
                                           DifficultyCase{-1, {1.5F, 2, 6, 0.5F}}),
                         [](const auto& param) {
                             const int d = param.param.difficulty;
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, so -1 becomes Minus1.
                             return d < 0 ? std::string("Minus") + std::to_string(-d) : std::to_string(d);
                         });

// Cross the road on the real content, linked to a store monitor and past its countdown.
class RoadPlay : public player_tests::PlayingTest {
protected:
    CrossTheRoad& road() { return *Path(session, "Minigames/CrossTheRoad").GetComponent<CrossTheRoad>(); }
    game::ScreenWithMinigame& monitor() {
        return *Path(session, "World/TaskObjects/Monitors/Monitor1").GetComponent<game::ScreenWithMinigame>();
    }
    // Starts a fresh level, even when a test calls it twice: passes and lives are back at the
    // start values of the given difficulty. The difficulty is set before the level is started, as
    // the goal and lives depend on it. A failed ASSERT in here returns from this helper only, and
    // the calling test carries on.
    void Begin(int difficulty) {
        game::Data::GetInstance()->UpdateDifficulty(difficulty);
        road().Revoke();
        road().Enable();
        road().BeginTransitionIn(player(), monitor());
        // The title and the start delay (2 s), then the countdown (3 s).
        Seconds(5.1F);
        // The wait was 2 s + 3 s with 0.1 s to spare, so both the title and the countdown must be
        // gone before a test hops or takes damage.
        ASSERT_FALSE(road().IsCountingDown());
        ASSERT_EQ(road().GetTitleText(), "");
    }
    // Lets the current hop or bounce finish and its cooldown run out.
    void Settle() { Seconds(0.6F); }

    // Goal 0 is the one open when a level starts, and goal 1 takes over after the first pass.
    engine::Collider2D& goal(int index) { return *road().winColliders[static_cast<std::size_t>(index)]; }
};

TEST_F(RoadPlay, EachDifficultyStartsItsLevelWithItsLivesAndPasses) {
    for (const auto& [difficulty, text] :
         std::vector<std::pair<int, std::string>>{{0, "Passed: 0/2"}, {2, "Passed: 0/6"}}) {
        Begin(difficulty);
        EXPECT_EQ(road().GetTaskText(), text) << difficulty;
        EXPECT_EQ(road().GetLifesText(), difficulty == 0 ? "Lifes: 4" : "Lifes: 2") << difficulty;
        // Ends this visit before the next turn of the loop links the same player and monitor
        // again.
        road().ForceExit(true);
    }
}

TEST_F(RoadPlay, APassTurnsTheGoalRoundAndTheLastOneWinsOnce) {
    Begin(0);
    EXPECT_TRUE(goal(0).IsEnabled());
    EXPECT_FALSE(goal(1).IsEnabled());
    // Calls the goal's handler directly, so the test needs no safe way through the traffic.
    // Difficulty 0 asks for two passes: this one only turns the goal round, the next one wins.
    road().OnWin();
    EXPECT_EQ(road().GetTaskText(), "Passed: 1/2");
    EXPECT_FALSE(road().IsUpTriggerEnabled());
    EXPECT_FALSE(goal(0).IsEnabled());
    EXPECT_TRUE(goal(1).IsEnabled());
    EXPECT_FALSE(road().IsCompleted());
    int notified = 0;
    // The callback holds a reference to a local variable, so it has to be removed before the test
    // body ends. The key made from this is what finds it again for the removal.
    TheGame().OnMinigameComplete.AddWithId(engine::CallbackId::Key(this), [&notified] { ++notified; });
    road().OnWin();
    EXPECT_TRUE(road().IsCompleted());
    EXPECT_EQ(road().GetTitleText(), "YOU WIN!");
    EXPECT_FLOAT_EQ(road().GetOverlayAlpha(), 1.0F);
    // Two victory contacts in one step: the game hears of one win.
    road().OnWin();
    EXPECT_EQ(notified, 1);
    TheGame().OnMinigameComplete.RemoveId(engine::CallbackId::Key(this));
    EXPECT_EQ(road().GetScreenTip(), "");
}

TEST_F(RoadPlay, HopsStayOnTheRowsAndWaitForTheCooldown) {
    Begin(1);
    EXPECT_EQ(road().GetCharacterPosition(), glm::vec2(0.0F, -2.5F));
    road().Jump(false);
    // Read with no frame in between: a hop that is accepted counts as moving at once, so false
    // means the call was refused.
    EXPECT_FALSE(road().IsCharacterMoving()) << "no row below the lower side";
    road().Jump(true);
    EXPECT_TRUE(road().IsCharacterMoving());
    road().Jump(true);
    Seconds(0.2F);
    // Both calls came before a frame ran, and the second must not be queued or added: -2.5 + 1 =
    // -1.5, not -0.5. The exact comparison also requires a hop to end right on its row.
    EXPECT_EQ(road().GetCharacterPosition(), glm::vec2(0.0F, -1.5F)) << "one hop, not two";
    EXPECT_GT(road().GetJumpCooldown(), 0.0F);
    road().Jump(true);
    // The hop has already landed, so only the cooldown can be refusing this one.
    EXPECT_FALSE(road().IsCharacterMoving()) << "the cooldown holds the next hop";
    Settle();
    // Four hops lead from -1.5 through -0.5, 0.5 and 1.5 to 2.5. The other two try to go beyond
    // the upper side and must change nothing.
    for (int hop = 0; hop < 6; ++hop) {
        road().Jump(true);
        Settle();
    }
    EXPECT_EQ(road().GetCharacterPosition().y, 2.5F) << "no row above the upper side";
}

TEST_F(RoadPlay, ACarCostsALifeAndThrowsTheCharacterBackUnlessItIsHopping) {
    Begin(1);
    road().Jump(true);
    // Comes while the hop is still under way, so both lives of difficulty 1 must remain.
    road().OnDamage();
    EXPECT_EQ(road().GetLifesText(), "Lifes: 2") << "a hop is safe";
    Settle();
    road().Jump(true);
    Settle();
    // Two hops up from -2.5. The character has to be away from the start row, or the throw back
    // checked below would show nothing.
    ASSERT_EQ(road().GetCharacterPosition().y, -0.5F);
    road().OnDamage();
    EXPECT_EQ(road().GetLifesText(), "Lifes: 1");
    Settle();
    // Read only after the bounce has had time to finish. The throw goes all the way to the start,
    // not one row down.
    EXPECT_EQ(road().GetCharacterPosition(), glm::vec2(0.0F, -2.5F));
    road().OnDamage();
    EXPECT_EQ(road().GetLifesText(), "Lifes: 0");
    EXPECT_TRUE(road().IsGameOver());
    EXPECT_EQ(road().GetTitleText(), "GAME OVER!");
    EXPECT_EQ(road().GetScreenTip(), "Interact to try again");
}

// The scream pulls the player out at once: mid-level, and while the view still flies back after a loss.
TEST_F(RoadPlay, AForcedExitLeavesNoMinigameLinkedAndTheCameraWhereItIs) {
    Begin(1);
    player().UnlinkScreens();
    EXPECT_FALSE(player().IsInMinigame());
    EXPECT_FALSE(road().GetNode().IsActiveSelf()) << "no 2D world runs";
    EXPECT_EQ(road().GetTitleText(), "PAUSED");
    EXPECT_EQ(road().GetScreenTip(), "Interact to continue");

    // There is no Revoke or Enable this time, so the paused level goes on with its two lives. The
    // 3.5 s outlast the 3 s countdown, and the two hits then use up both lives.
    road().BeginTransitionIn(player(), monitor());
    Seconds(3.5F);
    road().OnDamage();
    Settle();
    road().OnDamage();
    ASSERT_TRUE(road().IsGameOver());
    ASSERT_EQ(road().GetCameraTransition().State(), game::CameraTransition::kMovingOut);
    // Stops part of the way through the flight back, so that the exit has a moving camera to
    // interrupt.
    Seconds(0.2F);
    player().UnlinkScreens();
    EXPECT_FALSE(player().IsInMinigame());
    EXPECT_EQ(road().GetCameraTransition().State(), game::CameraTransition::kIdle);
    // A lost level keeps its own title when the player is pulled out, unlike the running one
    // above, which turned to PAUSED.
    EXPECT_EQ(road().GetTitleText(), "GAME OVER!");
    // Taken after the exit and compared a second later: a flight still running would have moved
    // the camera by then.
    const glm::vec3 camera = player().GetCameraRoot()->GetWorldPosition();
    Seconds(1.0F);
    EXPECT_LT(glm::distance(player().GetCameraRoot()->GetWorldPosition(), camera), 1e-4F)
        << "the flight back stopped where it was";
}

TEST_F(RoadPlay, CarsDriveTheirLanesAndGoBackToThePoolAtTheEnd) {
    Begin(2);
    Seconds(30.0F);
    EXPECT_GT(road().GetCarsOnRoad(), 0U);
    // A car crosses the road in about 13 s: the first ones are back in the pool by now.
    EXPECT_GT(road().GetIdleCars(), 0U);
    const engine::Node& roadNode = road().GetNode();
    for (const game::Car* car : road().GetCars()) {
        const engine::Node& node = car->GetTransform();
        if (!node.IsActiveSelf()) {
            continue;
        }
        // Lane ends are measured in the road's own space, so the limit on x holds wherever the
        // road stands in the world.
        const glm::vec3 at = roadNode.InverseTransformPoint(node.GetWorldPosition());
        EXPECT_LT(std::abs(at.x), 9.0F) << "a car drove past the end of its lane";
        const float length = node.GetLocalScale().x;
        EXPECT_TRUE(length == 1.0F || length == 2.0F || length == 3.0F) << length;
    }
    for (float timer : road().GetLaunchTimers()) {
        // At difficulty 2 the inner difficulty is 1.5, so no lane may have more than 7 - 1.5 = 5.5
        // s left to wait.
        EXPECT_LE(timer, 7.0F - road().GetInnerDifficulty());
    }
}

TEST(MinigameContent, AnEmptyListIsAContentErrorNamingFileAndPlace) {
    // Declared before the session that loads from its path, and so destroyed after it.
    game_tests::TestContent content("bad_minigames/EmptyList.json");
    testing_support::SessionFixture session(content.Path());
    try {
        session.Load();
        // Reached only when Load returns normally. Without this line, content that loads without
        // an error would let the test pass with nothing checked.
        ADD_FAILURE() << "the empty list was not reported";
    } catch (const engine::ContentError& error) {
        EXPECT_NE(error.File().find("Interactive"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find("minigames"), std::string::npos) << error.what();
    }
}

TEST(MinigameContent, AMinigameWithoutItsOverlayIsAContentError) {
    game_tests::TestContent content("bad_minigames/NoOverlay.json");
    testing_support::SessionFixture session(content.Path());
    try {
        session.Load();
        ADD_FAILURE() << "the missing overlay was not reported";
    } catch (const engine::ContentError& error) {
        // The place has to name both the minigame at fault and the field it lacks. Searching for
        // parts of the text leaves the rest of the place's wording free.
        EXPECT_NE(error.Place().find("Broken"), std::string::npos) << error.what();
        EXPECT_NE(error.Place().find("overlay"), std::string::npos) << error.what();
    }
}

}  // namespace

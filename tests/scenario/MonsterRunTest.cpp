// The TV man in the real game: continued at a save point he walks his round; a player in his way is
// noticed within the difficulty's distance and caught within its scream distance; a wall between them
// hides the player however close he walks by.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/player/Player.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

using game::MonsterState;
using testing_support::SessionFixture;
using testing_support::StoryWalker;

constexpr double kDt = 0.02;

game::Game& TheGame() {
    return *game::Game::GetInstance();
}

class MonsterRun : public ::testing::Test {
protected:
    void ContinueAt(int taskId, int difficulty = 1) {
        game.Load();
        game::Data::GetInstance()->UpdateDifficulty(difficulty);
        game::Data::GetInstance()->UpdateSave(">>><<" + std::to_string(taskId) + "<<");
        game.Session().StartAtFirstFrame(true);
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 1000, kDt));
    }
    game::Monster& Monster() { return *TheGame().GetMonster(); }
    game::PatrolPath& Round(std::string_view name) {
        return *game.World().FindPath("PatrolPaths/" + std::string(name))->GetComponent<game::PatrolPath>();
    }
    std::vector<std::string> States() const {
        std::vector<std::string> states;
        for (const auto& line : game.TraceEvents("monster_state")) {
            states.push_back(line["to"].get<std::string>());
        }
        return states;
    }
    // Runs frames until he is in `state`, at most `seconds`; his distance to the player then.
    std::optional<float> DistanceWhen(MonsterState state, double seconds) {
        const bool reached = game.FramesUntil([&] { return Monster().GetState() == state; },
                                              static_cast<int>(seconds / kDt), kDt);
        if (!reached) {
            return std::nullopt;
        }
        return glm::distance(Monster().GetPosition(), walker.Player().GetPosition());
    }

    SessionFixture game;
    StoryWalker walker{game, kDt};
};

TEST_F(MonsterRun, ContinuedAtNineHeComesOutAndWalksTheStoresRoundPointByPoint) {
    ContinueAt(9);
    ASSERT_FALSE(States().empty());
    EXPECT_EQ(States().front(), "Patroling");
    game::PatrolPath& store = Round("Store");
    ASSERT_EQ(Monster().GetPatrolPath(), &store);
    // Out of his hiding place and along the round, in its order.
    std::vector<std::size_t> reached;
    for (int frame = 0; frame < 1500 && reached.size() < 3; ++frame) {
        game.Frames(1, kDt);
        ASSERT_NE(Monster().GetState(), MonsterState::Chasing) << "nobody stands in his way here";
        for (std::size_t i = 0; i < store.Points(); ++i) {
            const bool near =
                glm::distance(Monster().GetPosition(), store.GetPoint(i).GetWorldPosition()) < 1.0F;
            if (near && (reached.empty() || reached.back() != i)) {
                reached.push_back(i);
            }
        }
    }
    EXPECT_EQ(reached, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_LT(std::abs(Monster().GetPosition().y), 0.2F);
}

struct WayCase {
    int difficulty;
    float notice;
    float scream;
};

void PrintTo(const WayCase& c, std::ostream* out) {
    *out << "difficulty " << c.difficulty;
}

class PlayerInHisWay : public MonsterRun, public ::testing::WithParamInterface<WayCase> {};

TEST_P(PlayerInHisWay, IsNoticedAtTheNoticeDistanceAndCaughtAtTheScreamDistance) {
    const WayCase c = GetParam();
    ContinueAt(13, c.difficulty);
    // The west corridor, long and straight: he walks down it from its north end toward the player.
    walker.Player().SetPosition({-7.0F, 0.0F, -8.0F});
    Monster().SetPosition({-7.0F, 0.0F, 11.6F});
    Monster().SetPatrolPath(Round("WestCorridor"));
    walker.Play({{0.0, "look 1 0"}});
    const std::optional<float> noticed = DistanceWhen(MonsterState::Chasing, 12.0);
    ASSERT_TRUE(noticed);
    EXPECT_LE(*noticed, c.notice + 0.01F);
    EXPECT_GT(*noticed, c.notice - 0.3F);
    const std::optional<float> caught = DistanceWhen(MonsterState::Jumpscare, 6.0);
    ASSERT_TRUE(caught);
    EXPECT_LE(*caught, c.scream + 0.01F);
    EXPECT_GT(*caught, c.scream - 0.3F);
    const std::vector<std::string> states = States();
    ASSERT_GE(states.size(), 2U);
    EXPECT_EQ(states[states.size() - 2], "Chasing");
    EXPECT_EQ(states.back(), "Jumpscare");
}

INSTANTIATE_TEST_SUITE_P(Difficulties, PlayerInHisWay,
                         ::testing::Values(WayCase{0, 6.0F, 2.5F}, WayCase{1, 7.0F, 3.25F},
                                           WayCase{2, 8.0F, 4.0F}));

TEST_F(MonsterRun, AWallBetweenThemHidesThePlayerHoweverCloseHeWalksBy) {
    ContinueAt(17, 2);
    // The player paces the server room behind the corridor's wall while he walks the east corridor.
    walker.Player().SetPosition({13.4F, 0.0F, -4.5F});
    Monster().SetPosition({11.0F, 0.0F, 11.6F});
    Monster().SetPatrolPath(Round("EastCorridor"));
    float closest = 1e9F;
    for (int lap = 0; lap < 4; ++lap) {
        walker.Play({{0.0, "move 0 1"}, {0.8, "move 0 0"}, {1.0, "move 0 -1"}, {1.8, "move 0 0"}});
        for (int frame = 0; frame < 100; ++frame) {
            game.Frames(1, kDt);
            closest =
                std::min(closest, glm::distance(Monster().GetPosition(), walker.Player().GetPosition()));
        }
    }
    EXPECT_LT(closest, 3.0F) << "he walked right past the wall";
    for (const std::string& state : States()) {
        EXPECT_NE(state, "Chasing");
        EXPECT_NE(state, "Jumpscare");
    }
}

}  // namespace

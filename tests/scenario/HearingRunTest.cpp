// The TV man hears the player through the store's east wall, on the real game: a sprint up and down
// the corridor behind it sends him after the player although he cannot see him, with the chase music;
// walking or creeping the same way never does; a jump's landing and an item dropped there reach him too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/SoundEmitter.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/monster/Monster.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::SessionFixture;
using testing_support::StoryWalker;
using Script = std::vector<std::pair<double, std::string>>;

constexpr double kDt = 0.02;
// In the store, a step west of its east wall (x = 10); the player runs the corridor beyond it.
const glm::vec3 kMonsterAt{8.0F, 0.0F, -9.5F};
const glm::vec3 kCorridorSouth{11.0F, 0.0F, -12.0F};

game::Game& TheGame() {
    return *game::Game::GetInstance();
}
game::Monster& TheMonster() {
    return *TheGame().GetMonster();
}

// A run continued at task 9, where the monster walks: he is put in the store and held still there,
// and the player in the corridor behind its east wall, facing north along it.
class HearingRun : public ::testing::Test {
protected:
    void SetUp() override {
        game.Load();
        game::Data::GetInstance()->UpdateSave(">>><<9<<");
        game.Session().StartAtFirstFrame(true);
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 1000, kDt));
        walker.Wait(1.7);  // the view fades in
        ASSERT_TRUE(TheMonster().IsEnabled());
        TheMonster().SetPosition(kMonsterAt);
        TheMonster().SetSpeed(0.0F);
        walker.Player().SetPosition(kCorridorSouth);
        walker.Player().SetRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
        walker.Wait(0.2);
        TheGame().UpdateAwareness(-1000.0F);
        ASSERT_FALSE(CanSeeThePlayer()) << "the wall must stand between them";
    }
    bool CanSeeThePlayer() {
        const glm::vec3 eyes = TheMonster().GetPosition() + glm::vec3(0.0F, 2.0F, 0.0F);
        const glm::vec3 player = walker.Player().GetPosition() + glm::vec3(0.0F, 1.0F, 0.0F);
        const auto hit = game.World().GetPhysics().Linecast(
            eyes, player, engine::LayerMask::FromNames(game.World(), {"Default"}),
            engine::QueryTriggers::Ignore);
        return !hit.has_value();
    }
    // Up the corridor and back, `legs` times, a second a leg.
    static Script UpAndDown(int legs, const std::string& gait) {
        Script lines;
        if (!gait.empty()) {
            lines.emplace_back(0.0, gait);
        }
        for (int leg = 0; leg < legs; ++leg) {
            lines.emplace_back(leg * 1.0, leg % 2 == 0 ? "move 0 1" : "move 0 -1");
        }
        lines.emplace_back(legs * 1.0, "move 0 0");
        return lines;
    }
    std::vector<std::string> MonsterStates() const {
        std::vector<std::string> states;
        for (const auto& line : game.TraceEvents("monster_state")) {
            states.push_back(line["to"].get<std::string>());
        }
        return states;
    }
    // The gaits the trace's player lines showed.
    std::vector<std::string> Gaits() const {
        std::vector<std::string> gaits;
        for (const auto& line : game.TraceEvents("player")) {
            const std::string state = line["state"].get<std::string>();
            if (std::find(gaits.begin(), gaits.end(), state) == gaits.end()) {
                gaits.push_back(state);
            }
        }
        return gaits;
    }
    bool Showed(const std::string& gait) const {
        const std::vector<std::string> gaits = Gaits();
        return std::find(gaits.begin(), gaits.end(), gait) != gaits.end();
    }
    bool Chased() const {
        const std::vector<std::string> states = MonsterStates();
        return std::find(states.begin(), states.end(), "Chasing") != states.end();
    }

    SessionFixture game;
    StoryWalker walker{game, kDt};
};

TEST_F(HearingRun, ASprintBehindTheWallStartsAChaseWithTheChaseMusic) {
    walker.Play(UpAndDown(6, "sprint on"));
    ASSERT_TRUE(Showed("Sprint"));
    EXPECT_TRUE(Chased()) << "awareness reached " << TheGame().GetAwareness();
    EXPECT_FALSE(CanSeeThePlayer()) << "he heard the player; he never saw him";
    const game::Sounds& sounds = *game::Sounds::GetInstance();
    ASSERT_TRUE(sounds.chaseTheme);
    EXPECT_TRUE(sounds.chaseTheme->IsPlaying());
}

TEST_F(HearingRun, WalkingOrCreepingTheSameWayNeverDoes) {
    walker.Play(UpAndDown(10, ""));
    walker.Play({{0.0, "crouch"}});
    walker.Play(UpAndDown(10, ""));
    EXPECT_TRUE(Showed("Walk"));
    EXPECT_TRUE(Showed("Crouch"));
    EXPECT_FALSE(Showed("Sprint"));
    EXPECT_FALSE(Chased());
    EXPECT_FLOAT_EQ(TheGame().GetAwareness(), 0.0F);
}

TEST_F(HearingRun, AJumpsLandingReachesHim) {
    walker.Play({{0.0, "jump"}}, 1.0);
    EXPECT_GT(TheGame().GetAwareness(), 0.0F);
    EXPECT_FALSE(Chased()) << "one landing is not enough for a chase";
}

TEST_F(HearingRun, AnItemDroppedThereReachesHim) {
    walker.Player().GetInventory().Load("1>>>");
    walker.Play({{0.0, "slot 1"}, {0.2, "drop"}}, 1.5);
    EXPECT_GT(TheGame().GetAwareness(), 0.0F);
    EXPECT_FALSE(Chased());
}

}  // namespace

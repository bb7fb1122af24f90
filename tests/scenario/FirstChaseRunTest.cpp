// The first chase, on the real game from the save in the lit store: the player walks back from the
// generator room to the noise behind the storage wall, the scene shows the TV man breaking through, and
// he comes for the player. One who runs for the office, on any device, even after standing a second in
// fright, gets there and hides; one who stands still is caught: the scream, the revive offer, the
// advert, the player back with the TV man stunned for 10 s, and then the chase goes on. Declining the
// offer goes back to the menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::Device;
using testing_support::SessionFixture;
using testing_support::StoryWalker;

constexpr double kDt = 0.05;
// How long a frightened person may stand once play is back and still get away.
constexpr double kFright = 1.0;

game::Game& TheGame() {
    return *game::Game::GetInstance();
}
game::Monster& TheMonster() {
    return *TheGame().GetMonster();
}

std::vector<int> CurrentIds() {
    std::vector<int> ids;
    for (const game::Task* task : game::Tasks::GetInstance()->GetCurrentTasks()) {
        ids.push_back(task->GetTaskID());
    }
    return ids;
}

// The way to the office: south of the shelves to the store's west doorway, up the corridor, through
// the office door and past it to the corner by the desk.
const std::vector<glm::vec2> kWayToTheOffice{{4.8F, -2.8F}, {-4.6F, -2.8F}, {-6.6F, 0.0F},
                                             {-7.0F, 3.6F}, {-9.2F, 5.0F},  {-12.6F, 5.0F}};

class FirstChase : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override {
        game.Session().GetInput().SetMouseAsTouch(GetParam() == Device::Touch);
        game.Load();
        game::Data::GetInstance()->UpdateSave(">>><<5<<");
        game.Session().StartAtFirstFrame(true);
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 1000, kDt));
        walker.Wait(1.7);  // the view fades in
        ASSERT_EQ(CurrentIds(), std::vector<int>{5});
        // Back to the store from the generator room, then up to the noise behind the storage wall.
        ASSERT_TRUE(walker.WalkThrough({{14.0F, 9.0F}, {11.0F, 9.0F}, {11.0F, -2.0F}, {7.5F, -1.6F}}));
        ASSERT_EQ(CurrentIds(), std::vector<int>{6});
        ASSERT_TRUE(walker.WalkTo(7.8F, 2.0F));
        walker.Play({{0.0, "move 0 1"}, {0.5, "move 0 0"}});
        ASSERT_FALSE(walker.Player().GetInput()->IsEnabled()) << "the scene has the player";
        ASSERT_TRUE(game.FramesUntil([&] { return walker.Player().GetInput()->IsEnabled(); }, 400, kDt));
        ASSERT_EQ(CurrentIds(), std::vector<int>{7});
        ASSERT_TRUE(TheMonster().IsChasing());
        ASSERT_TRUE(TheMonster().IsEndlessChase());
        ASSERT_TRUE(game.TraceEvents("scream").empty());
    }

    // Run time of the first trace line of the event whose field has the value, or -1.
    double TimeOf(std::string_view event, const std::string& field = "",
                  const std::string& value = "") const {
        for (const auto& line : game.TraceEvents(event)) {
            if (field.empty() ||
                (line[field].is_string() ? line[field].get<std::string>() : line[field].dump()) == value) {
                return line["t"].get<double>();
            }
        }
        return -1.0;
    }
    bool Shown(std::string_view path) {
        const engine::Node* node = game.World().FindPath(path);
        return node != nullptr && node->IsActiveInHierarchy();
    }
    bool Reachable(const std::string& control) {
        const engine::Selectable* found = engine::UiSystem::FindControl(game.World(), control);
        return found != nullptr && game.Session().GetUi().IsReachable(*found);
    }
    // Stands still until the TV man has screamed and the revive is offered.
    void StandUntilCaught() {
        ASSERT_TRUE(game.FramesUntil([&] { return Reachable("revive.accept"); }, 400, kDt))
            << "never caught (monster " << game::MonsterStateName(TheMonster().GetState()) << ")";
        ASSERT_EQ(game.TraceEvents("scream").size(), 1U);
        EXPECT_EQ(TheGame().GetState(), game::Game::kCaught);
        EXPECT_EQ(TheMonster().GetState(), game::MonsterState::Jumpscare);
        EXPECT_GE(TimeOf("state", "to", "-2"), TimeOf("scream"));
    }

    SessionFixture game;
    StoryWalker walker{game, kDt, GetParam()};
};

TEST_P(FirstChase, RunningForTheOfficeAfterASecondsFrightGetsThePlayerThereAndTheChaseEnds) {
    walker.Wait(kFright);
    ASSERT_TRUE(walker.RunThrough(kWayToTheOffice));
    walker.Wait(2.6);  // "A little while later..."
    EXPECT_TRUE(game.TraceEvents("scream").empty()) << "caught on the way";
    EXPECT_GT(TimeOf("task_completed", "id", "7"), 0.0);
    EXPECT_EQ(CurrentIds(), std::vector<int>{8});
    EXPECT_FALSE(TheMonster().IsChasing());
    EXPECT_FALSE(TheMonster().IsEndlessChase());
    EXPECT_EQ(TheGame().GetState(), game::Game::kPlaying);
}

INSTANTIATE_TEST_SUITE_P(Devices, FirstChase,
                         ::testing::Values(Device::KeyboardMouse, Device::Gamepad, Device::Touch),
                         [](const auto& param) { return std::string(DeviceName(param.param)); });

// Caught: the same road on the keyboard and mouse, the player standing where the scene left him.
class CaughtInTheFirstChase : public FirstChase {};

TEST_P(CaughtInTheFirstChase, AWatchedAdvertRevivesThePlayerAndAfterTheStunTheChaseGoesOn) {
    ASSERT_NO_FATAL_FAILURE(StandUntilCaught());
    walker.Press("revive.accept");
    ASSERT_TRUE(game.FramesUntil([&] { return Reachable("advert.close"); }, 400, kDt)) << "no advert";
    walker.Press("advert.close");
    ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 100, kDt));
    const double revivedAt = TimeOf("revive");
    ASSERT_GT(revivedAt, TimeOf("scream"));
    EXPECT_EQ(TheMonster().GetState(), game::MonsterState::Stunned);
    EXPECT_GT(TheMonster().GetStunTime(), 9.5F);
    EXPECT_TRUE(walker.Player().GetInput()->IsEnabled());
    EXPECT_EQ(CurrentIds(), std::vector<int>{7}) << "still to hide in the office";

    // He stands the 10 s, then comes for the player again, who is still standing there.
    walker.Wait(9.5);
    EXPECT_EQ(TheMonster().GetState(), game::MonsterState::Stunned);
    EXPECT_TRUE(walker.Player().GetInput()->IsEnabled());
    ASSERT_TRUE(game.FramesUntil([&] { return game.TraceEvents("scream").size() == 2U; }, 200, kDt))
        << "the chase did not go on after the stun";
    double chasedAgainAt = -1.0;
    for (const auto& line : game.TraceEvents("monster_state")) {
        if (line["to"] == "Chasing" && line["t"].get<double>() > revivedAt) {
            chasedAgainAt = line["t"].get<double>();
            break;
        }
    }
    EXPECT_GE(chasedAgainAt, revivedAt + 10.0);
}

TEST_P(CaughtInTheFirstChase, DecliningTheReviveGoesBackToTheMenu) {
    ASSERT_NO_FATAL_FAILURE(StandUntilCaught());
    walker.Press("revive.decline");
    ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kMainMenu; }, 100, kDt));
    EXPECT_TRUE(Shown("UI/MainMenu"));
    EXPECT_FALSE(Shown("UI/Revive"));
    EXPECT_TRUE(game.TraceEvents("revive").empty());
    EXPECT_FALSE(TheMonster().IsEnabled());
}

INSTANTIATE_TEST_SUITE_P(KeyboardMouse, CaughtInTheFirstChase, ::testing::Values(Device::KeyboardMouse),
                         [](const auto& param) { return std::string(DeviceName(param.param)); });

}  // namespace

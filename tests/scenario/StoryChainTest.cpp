// The story played through the real game from a new game started in the menu, as a person plays it,
// once with each device alone (keyboard and mouse, a gamepad, the touch panel): walking the building,
// aiming and pressing interact. The broom, the four trash piles, the
// three TVs and the blackout, the gasoline, the generator and the transformer, the save back in the
// lit store, the noise behind the wall, hiding in the office and the floppy disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/ui/UI.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::Device;
using testing_support::SessionFixture;
using testing_support::StoryWalker;

constexpr double kDt = 0.05;

game::Game& TheGame() {
    return *game::Game::GetInstance();
}

std::vector<int> CurrentIds() {
    std::vector<int> ids;
    for (const game::Task* task : game::Tasks::GetInstance()->GetCurrentTasks()) {
        ids.push_back(task->GetTaskID());
    }
    return ids;
}

class StoryChain : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override {
        // The touch panel is for touch screens, and for the mouse standing in for a finger.
        game.Session().GetInput().SetMouseAsTouch(GetParam() == Device::Touch);
        game.Load();
        engine::UiSystem& ui = game.Session().GetUi();
        ASSERT_TRUE(game.FramesUntil(
            [&] {
                const engine::Selectable* start = engine::UiSystem::FindControl(game.World(), "menu.new");
                return start != nullptr && ui.IsReachable(*start);
            },
            200, kDt));
        walker.Press("menu.new");
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 100, kDt))
            << DeviceName(GetParam()) << " could not start a new game from the menu";
        walker.Wait(1.7);  // the view fades in
    }

    std::vector<int> Completed() const {
        std::vector<int> ids;
        for (const auto& line : game.TraceEvents("task_completed")) {
            ids.push_back(line["id"].get<int>());
        }
        return ids;
    }
    std::vector<std::string> Subtitles() const {
        std::vector<std::string> texts;
        for (const auto& line : game.TraceEvents("subtitle")) {
            texts.push_back(line["text"].get<std::string>());
        }
        return texts;
    }
    double TimeOf(std::string_view event, const std::string& field, const std::string& value) const {
        for (const auto& line : game.TraceEvents(event)) {
            if ((line[field].is_string() ? line[field].get<std::string>() : line[field].dump()) == value) {
                return line["t"].get<double>();
            }
        }
        return -1.0;
    }
    bool LightOn(const char* group) {
        engine::Node* node = game.World().FindPath(std::string("World/Lights/") + group);
        return node != nullptr && node->IsActiveInHierarchy();
    }
    // The tasks completed so far are 0 to `last`.
    void ExpectCompletedUpTo(int last) {
        std::vector<int> expected;
        for (int id = 0; id <= last; ++id) {
            expected.push_back(id);
        }
        ASSERT_EQ(Completed(), expected);
    }

    SessionFixture game;
    StoryWalker walker{game, kDt, GetParam()};
};

TEST_P(StoryChain, ANewGamePlaysTheFirstNineTasksInOrder) {
    // 0: the broom lying in the store.
    ASSERT_TRUE(walker.WalkTo(1.0F, -5.2F));
    walker.Use({2.0F, 0.1F, -4.0F});
    ASSERT_NO_FATAL_FAILURE(ExpectCompletedUpTo(0));
    EXPECT_EQ(CurrentIds(), std::vector<int>{1});

    // 1: four trash piles, swept with the broom in hands.
    ASSERT_TRUE(walker.WalkTo(1.0F, -3.4F));
    walker.Use({1.0F, 0.15F, -2.0F});
    ASSERT_TRUE(walker.WalkTo(-1.5F, 1.6F));
    walker.Use({-1.5F, 0.15F, 3.0F});
    ASSERT_TRUE(walker.WalkThrough({{2.0F, 3.2F}, {4.6F, 3.1F}}));
    walker.Use({6.0F, 0.15F, 2.5F});
    EXPECT_EQ(Completed().size(), 1U);
    ASSERT_TRUE(walker.WalkThrough({{5.5F, 3.2F}, {5.5F, -7.1F}}));
    walker.Use({5.5F, 0.15F, -8.5F});
    ASSERT_NO_FATAL_FAILURE(ExpectCompletedUpTo(1));

    // 2: the three TVs on the stand; the last one takes the grid down.
    EXPECT_TRUE(LightOn("Store"));
    for (const float z : {-6.0F, -5.0F, -4.0F}) {
        ASSERT_TRUE(walker.WalkTo(6.6F, z));
        walker.Use({8.3F, 1.07F, z});
    }
    ASSERT_NO_FATAL_FAILURE(ExpectCompletedUpTo(2));
    walker.Wait(1.5);  // the lamps stutter a moment before they die
    EXPECT_FALSE(LightOn("Store"));
    EXPECT_FALSE(LightOn("Office"));
    EXPECT_FALSE(LightOn("Generator"));

    // 3: the gasoline in the east corridor.
    ASSERT_TRUE(walker.WalkThrough({{6.5F, -2.0F}, {11.0F, -2.0F}, {11.0F, 5.6F}}));
    walker.Use({11.0F, 0.16F, 7.0F});
    ASSERT_NO_FATAL_FAILURE(ExpectCompletedUpTo(3));

    // 4: the generator filled up, the transformer switched on.
    ASSERT_TRUE(walker.WalkThrough({{11.0F, 9.0F}, {14.0F, 9.0F}, {17.0F, 10.2F}}));
    walker.Use({17.0F, 0.9F, 11.75F});
    EXPECT_TRUE(TheGame().GetPlayer()->GetInventory().GetSlots()[1] == nullptr) << "the gasoline is used up";
    ASSERT_TRUE(walker.WalkTo(16.4F, 6.0F));
    walker.Use({17.9F, 1.0F, 6.0F});
    ASSERT_NO_FATAL_FAILURE(ExpectCompletedUpTo(4));

    // 5: back to the store, where the lights are on again; it is a save point.
    EXPECT_TRUE(LightOn("Store"));
    EXPECT_TRUE(LightOn("Generator"));
    const std::vector<nlohmann::json> saves = game.TraceEvents("save");
    ASSERT_EQ(saves.size(), 1U);
    EXPECT_NE(saves[0]["value"].get<std::string>().find("<<5<<"), std::string::npos) << saves[0]["value"];
    ASSERT_TRUE(walker.WalkThrough({{14.0F, 9.0F}, {11.0F, 9.0F}, {11.0F, -2.0F}, {7.5F, -1.6F}}));
    ASSERT_NO_FATAL_FAILURE(ExpectCompletedUpTo(5));

    // 6: the noise behind the storage wall. The scene takes the player out of play until the TV man
    // has stepped out and chases.
    // Into its zone; the scene then stands him back where he watches from.
    ASSERT_TRUE(walker.WalkTo(7.8F, 2.0F));
    walker.Play({{0.0, "move 0 1"}, {0.5, "move 0 0"}});
    EXPECT_FALSE(TheGame().GetPlayer()->GetInput()->IsEnabled());
    walker.Wait(7.5);
    ASSERT_NO_FATAL_FAILURE(ExpectCompletedUpTo(6));
    EXPECT_TRUE(TheGame().GetPlayer()->GetInput()->IsEnabled());
    EXPECT_TRUE(TheGame().GetMonster()->IsEnabled());
    EXPECT_TRUE(TheGame().GetMonster()->IsChasing());
    EXPECT_FALSE(LightOn("Store"));

    // 7: hide in the office, running with the device's own sprint, for he is right behind: south of
    // the shelves, out of the west doorway and up the corridor. A while later the chase is over and
    // the office is dark.
    ASSERT_TRUE(walker.RunThrough(
        {{4.8F, -2.8F}, {-4.6F, -2.8F}, {-6.6F, 0.0F}, {-7.0F, 3.6F}, {-9.2F, 5.0F}, {-12.6F, 5.0F}}));
    walker.Wait(2.6);
    EXPECT_TRUE(game.TraceEvents("scream").empty()) << "caught on the way to the office";
    ASSERT_NO_FATAL_FAILURE(ExpectCompletedUpTo(7));
    EXPECT_EQ(game.TraceEvents("state").size(), 1U) << "the transition does not leave play";
    EXPECT_FALSE(TheGame().GetMonster()->IsChasing());
    EXPECT_FALSE(LightOn("Office"));

    // 8: the floppy disk in the hall, where the TV man walks his round now: the player waits in the
    // dark office until he has gone down the east corridor, then fetches it; the next task is the save
    // point 9.
    ASSERT_TRUE(game.FramesUntil(
        [] {
            const glm::vec3 at = TheGame().GetMonster()->GetPosition();
            return at.x > 10.0F && at.z < 8.0F;
        },
        1200, kDt))
        << "the TV man never left the hall";
    ASSERT_TRUE(walker.WalkThrough({{-9.0F, 5.0F}, {-7.0F, 5.0F}, {-7.0F, 10.0F}, {1.5F, 10.0F}}));
    walker.Use({3.0F, 0.02F, 10.0F});
    ASSERT_NO_FATAL_FAILURE(ExpectCompletedUpTo(8));
    EXPECT_EQ(CurrentIds(), std::vector<int>{9});
    EXPECT_EQ(game.TraceEvents("save").size(), 2U);
    EXPECT_TRUE(game.TraceEvents("scream").empty()) << "the TV man caught the player on the way";

    // What the player heard on the way, in order: the night's first thoughts when the sweeping began,
    // the TVs once the store was swept, the grid when the last TV went in.
    const std::vector<std::string> expected{"So much work to do... And it's just a beginning...",
                                            "Where is everyone?",
                                            "Ugh... it's not that important, I have work to do",
                                            "Who unplugged all the TVs? Next time I need to punish them...",
                                            "I don't know how I am going to do it.",
                                            "I guess it's illegal",
                                            "It seems like electricity grid couldn't stand it.",
                                            "It looks like something is loading her above its limits"};
    // The building's own triggers speak too on the way; these are the tasks' lines among them.
    std::vector<std::string> said;
    for (const std::string& text : Subtitles()) {
        if (std::find(expected.begin(), expected.end(), text) != expected.end()) {
            said.push_back(text);
        }
    }
    EXPECT_EQ(said, expected);
    EXPECT_GE(TimeOf("subtitle", "text", expected[3]), TimeOf("task_completed", "id", "1"));
    EXPECT_GE(TimeOf("subtitle", "text", expected[6]), TimeOf("task_completed", "id", "2"));

    // The whole way was played on the one device.
    EXPECT_EQ(game.Session().GetInput().GetCurrentScheme(), DeviceName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Devices, StoryChain,
                         ::testing::Values(Device::KeyboardMouse, Device::Gamepad, Device::Touch),
                         [](const auto& param) { return std::string(DeviceName(param.param)); });

}  // namespace

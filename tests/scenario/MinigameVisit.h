// A visit to an old monitor in the store, shared by the minigames' scenario tests: a night continued at
// a task with a floppy in hand, the walk to the monitor, a game put on its screen, and the waits a
// person does (the flight in, the title, the result, the dialogue, the view coming back).
#ifndef TESTS_SCENARIO_MINIGAMEVISIT_H
#define TESTS_SCENARIO_MINIGAMEVISIT_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/minigames/MinigameBase.h"
#include "game/monster/Monster.h"
#include "game/player/Player.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace testing_support {

class MinigameVisit : public ::testing::Test {
protected:
    static constexpr double kDt = 0.05;
    static constexpr const char* kMonitor = "World/TaskObjects/Monitors/Monitor2";
    // Where a person stands to use the monitor, and the middle of its glass.
    static constexpr glm::vec2 kAtMonitor{7.55F, -10.8F};
    static constexpr glm::vec3 kMonitorGlass{7.55F, 1.53F, -11.9F};

    static game::Game& TheGame() { return *game::Game::GetInstance(); }

    static std::vector<int> CurrentIds() {
        std::vector<int> ids;
        for (const game::Task* task : game::Tasks::GetInstance()->GetCurrentTasks()) {
            ids.push_back(task->GetTaskID());
        }
        return ids;
    }

    // A run continued at the task from a save string whose slots hold these item ids (by default a
    // floppy in the first of four slots).
    void ContinueAt(int taskId, const std::string& slots = "5>>>") {
        game.Load();
        game::Data::GetInstance()->UpdateSave(slots + "<<" + std::to_string(taskId) + "<<");
        game.Session().StartAtFirstFrame(true);
        ASSERT_TRUE(game.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; }, 1000, kDt));
        // These runs are about the monitors: the TV man, who walks the store from task 9 on and would
        // catch the player on the way, is kept out of them.
        TheGame().GetMonster()->Disable();
        walker.Wait(1.7);  // the view fades in
    }
    game::Player& Player() { return *TheGame().GetPlayer(); }
    game::ScreenWithMinigame& Monitor() {
        return *game.World().FindPath(kMonitor)->GetComponent<game::ScreenWithMinigame>();
    }
    // The minigame component on the node at `path` (e.g. "Minigames/CrossTheRoad").
    template <typename T>
    T& Minigame(const std::string& path) {
        engine::Node* node = game.World().FindPath(path);
        EXPECT_NE(node, nullptr) << path;
        return *node->GetComponent<T>();
    }
    // From the store's middle to the monitor, facing its glass.
    void StandAtMonitor() {
        ASSERT_TRUE(walker.WalkThrough({{5.5F, -7.1F}, {kAtMonitor.x, -8.0F}, kAtMonitor}));
        walker.LookAt(kMonitorGlass);
    }
    // Into the monitor with the floppy in hand: the registry's next game.
    void UseMonitorFromTheStore() {
        StandAtMonitor();
        walker.Use(kMonitorGlass);
    }
    // Puts this game on the monitor, fresh, and flies the view in, as the screen does with a medium,
    // without asking the registry (whose draw decides which game a screen gets).
    void Visit(game::MinigameBase& minigame) {
        StandAtMonitor();
        minigame.Revoke();
        minigame.Enable();
        minigame.BeginTransitionIn(Player(), Monitor());
        ASSERT_TRUE(Player().IsInMinigame());
    }
    // Waits until the view has arrived at the screen, the title is gone and the controls are live.
    bool WaitForControls(game::MinigameBase& minigame, int frames = 400) {
        return game.FramesUntil(
            [&minigame] {
                return minigame.GetTitleText().empty() && minigame.IsControlsEnabled() &&
                       minigame.GetCameraTransition().State() == game::CameraTransition::kAtScreen;
            },
            frames, kDt);
    }
    // The results of the `minigame` lines of the game named `name`, in order.
    std::vector<std::string> Results(const std::string& name) const {
        std::vector<std::string> results;
        for (const auto& line : game.TraceEvents("minigame")) {
            if (line["name"] == name) {
                results.push_back(line["result"].get<std::string>());
            }
        }
        return results;
    }
    // Waits up to `seconds` of game time for the game's results to be exactly {result}.
    bool WaitForResult(const std::string& name, const std::string& result, double seconds) {
        const std::vector<std::string> expected{result};
        const double until = game.Session().RunTime() + seconds;
        game.FramesUntil([&] { return Results(name) == expected || game.Session().RunTime() > until; },
                         1000000, kDt);
        return Results(name) == expected;
    }
    // Presses jump until the dialogue on screen has ended.
    void ReadDialogue() {
        for (int press = 0; press < 80 && TheGame().GetStoryboard() != nullptr; ++press) {
            walker.Play({{0.0, "jump"}}, 0.2);
        }
        EXPECT_EQ(TheGame().GetStoryboard(), nullptr) << "the dialogue did not end";
    }
    bool ViewBack() {
        return game.FramesUntil([this] { return !Player().IsInMinigame(); }, 200, kDt);
    }

    SessionFixture game;
    StoryWalker walker{game, kDt};
};

}  // namespace testing_support

#endif

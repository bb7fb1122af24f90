// A night continued from a save finds the building as the story left it before that task: the TVs
// plugged in once task 2 is behind, the generator's lamp lit once task 4 is, and a new night in the
// same session starts with all of it undone again.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/animation/ChainIK.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::SessionFixture;

constexpr double kDt = 0.05;

struct Night {
    int task;      // the save's task; -1 for a new game
    bool plugged;  // the three TVs' plugs in their sockets
    bool running;  // the generator's lamp
};

class ContinuedNight : public ::testing::Test {
protected:
    void Begin(int task) {
        game::Game& theGame = *game::Game::GetInstance();
        if (task >= 0) {
            game::Data::GetInstance()->UpdateSave(">>><<" + std::to_string(task) + "<<");
        }
        const std::size_t runsBefore = game.TraceEvents("task_registered").size();
        theGame.BeginGame(task >= 0);
        // Behind the transition the run begins: its task is registered.
        ASSERT_TRUE(game.FramesUntil([&] { return game.TraceEvents("task_registered").size() > runsBefore; },
                                     200, kDt));
        ASSERT_EQ(theGame.GetState(), game::Game::kPlaying);
        game.Frames(10, kDt);
    }
    std::vector<float> PlugWeights() {
        std::vector<float> weights;
        for (const char* tv : {"TV1", "TV2", "TV3"}) {
            const engine::Node* wire =
                game.World().FindPath(std::string("World/TaskObjects/TVs/") + tv + "/Wire");
            const auto* chain = wire == nullptr ? nullptr : wire->GetComponent<engine::ChainIK>();
            weights.push_back(chain == nullptr ? -1.0F : chain->GetWeight());
        }
        return weights;
    }
    bool Lamp() {
        const engine::Node* lamp = game.World().FindPath("World/TaskObjects/Generator/Generator/Indicator");
        return lamp != nullptr && lamp->IsActiveSelf();
    }

    SessionFixture game;
};

TEST_F(ContinuedNight, FindsTheTVsAndTheGeneratorAsTheStoryLeftThem) {
    game.Load();
    // One session, night after night, as a player goes back to the menu and on.
    const std::array<Night, 6> nights{{{5, true, true},
                                       {-1, false, false},
                                       {9, true, true},
                                       {2, false, false},
                                       {4, true, false},
                                       {14, true, true}}};
    for (const Night& night : nights) {
        SCOPED_TRACE("night at task " + std::to_string(night.task));
        ASSERT_NO_FATAL_FAILURE(Begin(night.task));
        const float weight = night.plugged ? 1.0F : 0.0F;
        EXPECT_EQ(PlugWeights(), std::vector<float>(3, weight));
        EXPECT_EQ(Lamp(), night.running);
    }
}

}  // namespace

// A hint pointer whose object leaves the world while pointed at: destroyed or switched off, the
// object gives its pointer back to the pool, and the pointer aims at nothing that is gone.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/tasks/HintPointer.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/world/TrackableBase.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::SessionFixture;

struct GoneCase {
    const char* name;
    std::function<void(engine::World&, engine::Node&)> leave;
    bool comesBack;  // the object is still there, switched off, and may be pointed at once back
};

void PrintTo(const GoneCase& c, std::ostream* out) {
    *out << c.name;
}

class HintTargetGone : public ::testing::TestWithParam<GoneCase> {
protected:
    void SetUp() override {
        game.Load();
        game.Session().StartAtFirstFrame(false);
        ASSERT_TRUE(
            game.FramesUntil([] { return game::Game::GetInstance()->GetState() == game::Game::kPlaying; }));
        game.Frames(100);
        const std::vector<game::Task*>& current = game::Tasks::GetInstance()->GetCurrentTasks();
        ASSERT_EQ(current.size(), 1U);
        task = current.front();
        ASSERT_FALSE(task->trackableObjects.empty());
        trackable = task->trackableObjects.front().get();
        ASSERT_NE(trackable, nullptr);
    }

    SessionFixture game;
    game::Task* task = nullptr;
    game::TrackableBase* trackable = nullptr;
};

TEST_P(HintTargetGone, ThePointerGoesBackToThePool) {
    task->ShowHints();
    game::HintPointer* pointer = trackable->GetHintPointer();
    ASSERT_NE(pointer, nullptr) << "the first task's object gets a pointer";
    ASSERT_EQ(pointer->GetTarget(), &trackable->GetNode());
    game.Frames(3);

    engine::Node& node = trackable->GetNode();
    GetParam().leave(game.World(), node);
    game.Frames(3);  // a destroyed node goes at the end of its frame; the pointers go on checking
    EXPECT_EQ(pointer->GetTarget(), nullptr);
    EXPECT_FALSE(pointer->GetNode().IsActiveSelf()) << "the pointer is back in the pool";

    if (GetParam().comesBack) {
        EXPECT_EQ(trackable->GetHintPointer(), nullptr);
        EXPECT_TRUE(trackable->IsTrackingEnabled()) << "back in the world, it can be pointed at again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, HintTargetGone,
    ::testing::Values(
        GoneCase{"Destroyed", [](engine::World& world, engine::Node& node) { world.Destroy(node); }, false},
        GoneCase{"SwitchedOff", [](engine::World&, engine::Node& node) { node.SetActive(false); }, true}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace

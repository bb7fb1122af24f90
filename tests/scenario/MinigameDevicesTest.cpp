// An old monitor played with each device a person may hold: walked up to and used with it, the game's
// move axes driven by the keys, the left stick or the touch stick, and left again with its pause.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/input/InputSystem.h"
#include "game/minigames/CrossTheRoad.h"
#include "tests/scenario/MinigameVisit.h"

namespace {

using game::CrossTheRoad;
using testing_support::Device;
using testing_support::MinigameVisit;
using testing_support::StoryWalker;

class MinigameDevices : public MinigameVisit, public ::testing::WithParamInterface<Device> {
protected:
    void SetUp() override {
        // The touch panel is for touch screens, and for the mouse standing in for a finger.
        game.Session().GetInput().SetMouseAsTouch(GetParam() == Device::Touch);
    }
    CrossTheRoad& Road() { return Minigame<CrossTheRoad>("Minigames/CrossTheRoad"); }

    StoryWalker hands{game, kDt, GetParam()};
};

TEST_P(MinigameDevices, TheMonitorIsPlayedAndLeftWithTheDevice) {
    ContinueAt(10);
    ASSERT_TRUE(hands.WalkThrough({{5.5F, -7.1F}, {kAtMonitor.x, -8.0F}, kAtMonitor}));
    hands.Use(kMonitorGlass);
    ASSERT_TRUE(Player().IsInMinigame());
    ASSERT_TRUE(WaitForControls(Road()));
    ASSERT_TRUE(game.FramesUntil([this] { return !Road().IsCountingDown(); }, 200, kDt));

    // Up hops a row toward the far pavement, down hops back.
    const float start = Road().GetCharacterPosition().y;
    hands.Hold({0.0F, 1.0F}, 0.2);
    walker.Wait(0.5);
    const float hopped = Road().GetCharacterPosition().y;
    EXPECT_GT(hopped, start + 0.5F) << "up hops a row";
    hands.Hold({0.0F, -1.0F}, 0.2);
    walker.Wait(0.5);
    EXPECT_LT(Road().GetCharacterPosition().y, hopped - 0.5F) << "down hops back";

    // The device's pause leaves the screen and pauses the game.
    hands.Pause();
    EXPECT_EQ(Road().GetTitleText(), "PAUSED");
    ASSERT_TRUE(ViewBack());
    EXPECT_EQ(Results("Cross the road"), std::vector<std::string>{"exit"});
    EXPECT_EQ(TheGame().GetWorld().GetTimeScale(), 1.0F) << "the pause panel stays shut";
}

INSTANTIATE_TEST_SUITE_P(Devices, MinigameDevices,
                         ::testing::Values(Device::KeyboardMouse, Device::Gamepad, Device::Touch),
                         [](const auto& param) {
                             return std::string(testing_support::DeviceName(param.param));
                         });

}  // namespace

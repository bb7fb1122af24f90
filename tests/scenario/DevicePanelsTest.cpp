// The panels of play answered with a gamepad alone and with the touch panel alone, as a person would:
// the menu, the pause and back, the hint offer with its house advert skipped and the offer closed, a
// dialogue read to its end, and the code lock's keypad in a run continued from the menu.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/ui/UI.h"
#include "game/world/Codelock.h"
#include "tests/scenario/StoryWalker.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::Device;
using testing_support::SessionFixture;
using testing_support::StoryWalker;

constexpr double kDt = 0.05;

class DevicePanels : public ::testing::TestWithParam<Device> {
protected:
    void SetUp() override { game.Session().GetInput().SetMouseAsTouch(GetParam() == Device::Touch); }
    // The menu's button pressed on the device, and the run played once the view has faded in. With a
    // save, the night is kept as the last run left it, and the menu shows again as after that run.
    void Begin(const std::string& button, const std::string& save = {}) {
        game.Load();
        if (!save.empty()) {
            game::Data::GetInstance()->UpdateSave(save);
            game::UI::GetInstance()->ShowMenu();
        }
        engine::UiSystem& ui = game.Session().GetUi();
        ASSERT_TRUE(game.FramesUntil(
            [&] {
                const engine::Selectable* start = engine::UiSystem::FindControl(game.World(), "menu.new");
                return start != nullptr && ui.IsReachable(*start);
            },
            200, kDt));
        walker.Press(button);
        ASSERT_TRUE(game.FramesUntil(
            [] { return game::Game::GetInstance()->GetState() == game::Game::kPlaying; }, 100, kDt));
        walker.Wait(2.0);
    }

    bool Shown(std::string_view path) {
        const engine::Node* node = game.World().FindPath(path);
        return node != nullptr && node->IsActiveInHierarchy();
    }
    // The gamepad's button, or the touch panel's or HUD's button for the same thing.
    void Open(const char* padButton, const std::string& onScreen) {
        if (GetParam() == Device::Gamepad) {
            walker.Play({{0.0, std::string("pad ") + padButton + " down"},
                         {kDt, std::string("pad ") + padButton + " up"}});
        } else {
            walker.Press(onScreen);
        }
    }

    SessionFixture game;
    StoryWalker walker{game, kDt, GetParam()};
};

TEST_P(DevicePanels, ThePauseTheHintOfferItsAdvertAndADialogueAreAnsweredOnTheDevice) {
    ASSERT_NO_FATAL_FAILURE(Begin("menu.new"));
    Open("Start", "touch.pause");
    ASSERT_TRUE(Shown("UI/Pause"));
    EXPECT_FLOAT_EQ(game.World().GetTimeScale(), 0.0F);
    walker.Press("pause.resume");
    EXPECT_FALSE(Shown("UI/Pause"));
    EXPECT_GT(game.World().GetTimeScale(), 0.0F);

    Open("Back", "hud.hint");
    ASSERT_TRUE(Shown("UI/Hint"));
    walker.Press("hint.accept");
    walker.Wait(0.5);
    ASSERT_TRUE(Shown("Advert/Screen"));
    walker.Press("advert.skip");
    EXPECT_FALSE(Shown("Advert/Screen"));
    ASSERT_TRUE(Shown("UI/Hint")) << "a skipped advert grants nothing and the offer stays";
    walker.Press("hint.close");
    EXPECT_FALSE(Shown("UI/Hint"));
    EXPECT_GT(game.World().GetTimeScale(), 0.0F);

    // A dialogue: each press finishes the line or turns to the next, until it ends.
    walker.Play({{0.0, "dialogue MiaAwakens"}}, 0.5);
    ASSERT_TRUE(Shown("Storyboard/Panel"));
    for (int press = 0; press < 60 && game.TraceEvents("dialogue_end").empty(); ++press) {
        if (GetParam() == Device::Gamepad) {
            walker.Play({{0.0, "pad A down"}, {kDt, "pad A up"}}, 0.1);
        } else {
            walker.Tap(walker.ScreenCentre("story.next"));
        }
    }
    EXPECT_EQ(game.TraceEvents("dialogue_end").size(), 1U) << "the dialogue could not be read to its end";
    walker.Wait(1.0);
    EXPECT_FALSE(Shown("Storyboard/Panel"));
    EXPECT_EQ(game.Session().GetInput().GetCurrentScheme(), DeviceName(GetParam()));
}

TEST_P(DevicePanels, TheCodeLocksKeypadIsWorkedOnTheDeviceFromAContinuedRun) {
    // A night saved at the warehouse's code lock, continued from the menu.
    ASSERT_NO_FATAL_FAILURE(Begin("menu.continue", ">>><<13<<"));
    auto& lock = *game.World().FindPath("World/Locks/Codelock")->GetComponent<game::Codelock>();
    ASSERT_TRUE(lock.IsArmed());
    const int secret = lock.GetSecretDigit();
    ASSERT_TRUE(walker.WalkTo(-6.9F, -6.3F));
    walker.Use(lock.GetNode().GetWorldPosition());
    ASSERT_EQ(walker.Player().GetLinkedCodelock(), &lock) << "the keypad did not come up";
    walker.Wait(0.4);  // the view settles on the keypad

    walker.Press("keypad." + std::to_string(secret % 9 + 1));
    walker.Wait(0.5);
    EXPECT_EQ(lock.codeText->GetText(), "Denied!!!");
    walker.Wait(1.5);
    EXPECT_EQ(lock.codeText->GetText(), "PIN: 472_");
    walker.Press("keypad." + std::to_string(secret));
    walker.Wait(0.6);
    EXPECT_EQ(lock.codeText->GetText(), "Allowed!");
    EXPECT_EQ(walker.Player().GetLinkedCodelock(), nullptr) << "the player is let go";
    EXPECT_EQ(game.Session().GetInput().GetCurrentScheme(), DeviceName(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Devices, DevicePanels, ::testing::Values(Device::Gamepad, Device::Touch),
                         [](const auto& param) { return std::string(DeviceName(param.param)); });

}  // namespace

// The player's input hub as the devices reach it: how far a look turns at each sensitivity, and what
// one press of jump raises.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/InputSystem.h"
#include "game/core/Data.h"
#include "game/player/PlayerInput.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

class PlayerInputDevices : public player_tests::PlayingTest {
protected:
    engine::InputSystem& devices() { return session.Session().GetInput(); }
    game::PlayerInput& hub() { return *player().GetInput(); }
    // One frame: the devices' events of this frame reach the hub.
    void Frame() { session.Frames(1); }
};

TEST_F(PlayerInputDevices, MouseLookIsScaledByTheSensitivityOnce) {
    // A pixel of mouse movement is a tenth of a degree at sensitivity 1.
    for (const float sensitivity : {0.5F, 1.0F, 2.0F, 3.0F}) {
        SCOPED_TRACE(sensitivity);
        game::Data::GetInstance()->UpdateSensetivity(sensitivity);
        devices().Update();  // the last movement's return to rest is heard first
        const glm::vec2 from = devices().GetMousePosition();
        devices().MouseMotion(from + glm::vec2(40.0F, -20.0F), {40.0F, -20.0F});
        devices().Update();
        EXPECT_FLOAT_EQ(hub().lookAmount.x, 4.0F * sensitivity);
        EXPECT_FLOAT_EQ(hub().lookAmount.y, -2.0F * sensitivity);
    }
}

TEST_F(PlayerInputDevices, OnePressOfJumpRaisesOneClickWhateverTheDevice) {
    struct Case {
        const char* device;
        std::function<void(engine::InputSystem&)> press;
        std::function<void(engine::InputSystem&)> release;
    };
    const std::vector<Case> cases{
        {"keyboard", [](engine::InputSystem& in) { in.KeyDown(engine::Key::Space); },
         [](engine::InputSystem& in) { in.KeyUp(engine::Key::Space); }},
        {"gamepad",
         [](engine::InputSystem& in) {
             in.GamepadAdded(7);
             in.GamepadButtonDown(7, engine::GamepadButton::South);
         },
         [](engine::InputSystem& in) {
             in.GamepadButtonUp(7, engine::GamepadButton::South);
             in.GamepadRemoved(7);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        int clicks = 0;
        hub().OnJumpClick.AddWithId(engine::CallbackId::Key(&clicks), [&clicks] { ++clicks; });
        c.press(devices());
        devices().Update();
        EXPECT_EQ(clicks, 1);
        EXPECT_TRUE(hub().isJumpingButtonPressed);
        c.release(devices());
        devices().Update();
        EXPECT_EQ(clicks, 1) << "the release is no second jump";
        EXPECT_FALSE(hub().isJumpingButtonPressed);
        hub().OnJumpClick.RemoveId(engine::CallbackId::Key(&clicks));
    }
    int clicks = 0;
    hub().OnJumpClick.AddWithId(engine::CallbackId::Key(&clicks), [&clicks] { ++clicks; });
    hub().JumpInput(true);
    hub().JumpInput(false);
    EXPECT_EQ(clicks, 1) << "the touch panel's jump";
    hub().OnJumpClick.RemoveId(engine::CallbackId::Key(&clicks));
}

}  // namespace

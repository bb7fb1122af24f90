// SDL's events turned into the input system's: keys by scancode, the mouse, fingers and game
// controllers, including one plugged in and pulled out while the game runs.
#include "engine/input/SdlInput.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/InputActions.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace {

using engine::InputSystem;
using engine::Key;

// Builds a key event by hand. The rest of the event is zeroed, and only the scancode is filled in,
// not the layout's key symbol, so the tests show that the scancode alone decides.
SDL_Event KeyEvent(Uint32 type, SDL_Scancode code, bool repeat = false) {
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = code;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

// The instance is the id SDL gives a connected controller, the same number the input system knows
// the pad by.
SDL_Event ButtonEvent(Uint32 type, int instance, Uint8 button) {
    SDL_Event event{};
    event.type = type;
    event.cbutton.which = instance;
    event.cbutton.button = button;
    return event;
}

TEST(SdlInput, ScancodesNameTheGamesKeys) {
    struct Case {
        SDL_Scancode scancode;
        std::optional<Key> key;
    };
    // Besides plain matches, the rows show that the right Ctrl is a key of its own, that the
    // keypad's Enter counts as Enter, and that a key the game has no name for, such as Caps Lock,
    // gives nothing.
    for (const Case& c :
         {Case{SDL_SCANCODE_W, Key::W}, Case{SDL_SCANCODE_A, Key::A}, Case{SDL_SCANCODE_1, Key::Num1},
          Case{SDL_SCANCODE_0, Key::Num0}, Case{SDL_SCANCODE_ESCAPE, Key::Escape},
          Case{SDL_SCANCODE_LSHIFT, Key::LeftShift}, Case{SDL_SCANCODE_RCTRL, Key::RightCtrl},
          Case{SDL_SCANCODE_KP_ENTER, Key::Enter}, Case{SDL_SCANCODE_F3, Key::F3},
          Case{SDL_SCANCODE_UP, Key::Up}, Case{SDL_SCANCODE_CAPSLOCK, std::nullopt}}) {
        EXPECT_EQ(engine::SdlInput::KeyOfScancode(c.scancode), c.key) << SDL_GetScancodeName(c.scancode);
    }
}

// A world whose one input user writes the actions it hears.
class SdlEvents : public ::testing::Test {
protected:
    // Jump is bound to a key and a pad button and reports both ends, as "jump" and "land". Move
    // follows the left stick alone, and only its y is written, the axis whose sign SDL has the
    // other way round.
    SdlEvents() {
        world.GetServices().input = &input;
        auto& user = world.CreateRoot("Player").AddComponent<engine::InputActions>();
        engine::ActionMap map;
        map.Add("Jump", engine::ActionMap::Type::Button, true)
            .Bind(engine::Binding::OfKey(Key::Space))
            .Bind(engine::Binding::OfGamepadButton(engine::GamepadButton::South));
        map.Add("Move", engine::ActionMap::Type::Value)
            .Bind(engine::Binding::OfStick(engine::GamepadStick::Left));
        user.SetActionMap(std::move(map));
        user.SetHandler(
            "Jump", [this](const engine::ActionValue& v) { heard.push_back(v.pressed ? "jump" : "land"); });
        user.SetHandler("Move", [this](const engine::ActionValue& v) {
            heard.push_back("move " + std::to_string(v.vector.y));
        });
    }
    // Returns what this update reported and nothing heard earlier.
    std::vector<std::string> Update() {
        heard.clear();
        input.Update();
        return heard;
    }

    // Declared before sdl, which is built from it, and before the world, whose services point at
    // it.
    InputSystem input;
    engine::World world;
    engine::SdlInput sdl{input};
    std::vector<std::string> heard;
};

TEST_F(SdlEvents, KeysMouseAndFingersReachTheInputSystem) {
    EXPECT_TRUE(sdl.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE)));
    // SDL marks a held key's further events as repeats; the expected list has a single "jump".
    sdl.Handle(KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_SPACE, true));
    sdl.Handle(KeyEvent(SDL_KEYUP, SDL_SCANCODE_SPACE));
    EXPECT_EQ(Update(), (std::vector<std::string>{"jump", "land"}));

    std::vector<std::string> pointers;
    input.OnPointer.AddWithId(engine::CallbackId::Key(&pointers), [&pointers](const engine::PointerInput& p) {
        pointers.push_back(std::to_string(p.id) + " at " + std::to_string(static_cast<int>(p.position.x)) +
                           "," + std::to_string(static_cast<int>(p.position.y)));
    });
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 40;
    click.button.y = 30;
    sdl.Handle(click);
    // The same event is reused for the release, with its position unchanged.
    click.type = SDL_MOUSEBUTTONUP;
    sdl.Handle(click);
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.which = SDL_TOUCH_MOUSEID;  // made up by SDL from a finger: the finger comes on its own
    sdl.Handle(click);

    // SDL gives finger positions as fractions of the window, so the size is needed to make pixels:
    // 0.5 * 1000 = 500 and 0.25 * 500 = 125.
    sdl.SetScreenSize({1000, 500});
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // SDL's finger ids can be any number; the interface is given a small one instead, here 0, for
    // the press and the release alike.
    finger.tfinger.fingerId = 987654321;
    finger.tfinger.x = 0.5F;
    finger.tfinger.y = 0.25F;
    sdl.Handle(finger);
    finger.type = SDL_FINGERUP;
    sdl.Handle(finger);
    EXPECT_EQ(pointers,
              (std::vector<std::string>{"-1 at 40,30", "-1 at 40,30", "0 at 500,125", "0 at 500,125"}));

    SDL_Event other{};
    other.type = SDL_DROPFILE;
    // False tells the caller that the event was not one for the input system.
    EXPECT_FALSE(sdl.Handle(other));
}

TEST_F(SdlEvents, ControllerButtonsAndSticksWithYPointingUp) {
    // The pad is announced straight to the input system, so the SDL events below need no real
    // controller behind them.
    input.GamepadAdded(3);
    sdl.Handle(ButtonEvent(SDL_CONTROLLERBUTTONDOWN, 3, SDL_CONTROLLER_BUTTON_A));
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.which = 3;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's y axis is negative when the stick points up, while the input system's is positive: the
    // lowest value, -32768, comes out as 1.000000.
    axis.caxis.value = -32768;  // pushed away from the player
    sdl.Handle(axis);
    EXPECT_EQ(Update(), (std::vector<std::string>{"jump", "move 1.000000"}));
    EXPECT_EQ(input.GetCurrentScheme(), "Gamepad");
}

// Runs the whole path through SDL's event queue with a virtual controller, and skips where SDL
// offers no controller support or no virtual devices.
TEST_F(SdlEvents, AControllerPluggedInAndPulledOutMidRun) {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        GTEST_SKIP() << "no game controller support here: " << SDL_GetError();
    }
    SDL_VirtualJoystickDesc pad{};
    pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    pad.naxes = SDL_CONTROLLER_AXIS_MAX;
    pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    pad.name = "Test pad";
    // This is a device index, not an instance id: the lookup below has to convert it, while
    // detaching takes it as it is.
    const int index = SDL_JoystickAttachVirtualEx(&pad);
    if (index < 0) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        GTEST_SKIP() << "no virtual controllers: " << SDL_GetError();
    }
    // Attaching, pressing and detaching show up as queued events, so each step has to be pumped
    // before its effect can be checked.
    auto pump = [this] {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            sdl.Handle(event);
        }
    };
    pump();
    EXPECT_EQ(input.GamepadCount(), 1U);

    // SDL finds a joystick by instance id only once it has been opened, so a non-null result also
    // shows that handling the added event opened the pad.
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(joystick, nullptr);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // The virtual button is only stored until SDL updates its joysticks; this turns the change
    // into an event for the pump.
    SDL_JoystickUpdate();
    pump();
    EXPECT_EQ(Update(), (std::vector<std::string>{"jump"}));

    SDL_JoystickDetachVirtual(index);
    pump();
    EXPECT_EQ(input.GamepadCount(), 0U);
    EXPECT_EQ(input.GetCurrentScheme(), "KeyboardMouse");
    // Button A was not let go before the pad was detached, so "land" comes from the removal.
    EXPECT_EQ(Update(), (std::vector<std::string>{"land"}));
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

}  // namespace

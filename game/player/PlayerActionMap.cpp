#include "game/player/PlayerActionMap.h"

namespace game {
namespace {

using engine::Binding;
using engine::GamepadButton;
using engine::Key;
using Type = engine::ActionMap::Type;

// Degrees a second a fully tilted look stick turns the view (the controller scales non-mouse look by
// the frame time); y flips, as pushing the stick up looks up.
constexpr float kStickLookSpeed = 180.0F;

// Degrees of turn a pixel of mouse movement gives at sensitivity 1 (mouse look is applied unscaled by
// the frame time): a 1920-pixel sweep turns the view about half round.
constexpr float kMouseLookDegreesPerPixel = 0.1F;

}  // namespace

engine::ActionMap PlayerActionMap() {
    engine::ActionMap map;
    map.Add("Move", Type::Value)
        .Bind(Binding::OfKeys(Key::W, Key::S, Key::A, Key::D))
        .Bind(Binding::OfKeys(Key::Up, Key::Down, Key::Left, Key::Right))
        .Bind(Binding::OfStick(engine::GamepadStick::Left));
    map.Add("Look", Type::PassThrough)
        .Bind(Binding::OfMouseDelta(glm::vec2(kMouseLookDegreesPerPixel)))
        .Bind(Binding::OfStick(engine::GamepadStick::Right, {kStickLookSpeed, -kStickLookSpeed}));
    map.Add("Sprint", Type::Button, true)
        .Bind(Binding::OfKey(Key::LeftShift))
        .Bind(Binding::OfKey(Key::RightShift))
        .Bind(Binding::OfGamepadButton(GamepadButton::LeftStick));
    map.Add("Jump", Type::Button, true)
        .Bind(Binding::OfKey(Key::Space))
        .Bind(Binding::OfGamepadButton(GamepadButton::South));
    map.Add("Crouch", Type::Button)
        .Bind(Binding::OfKey(Key::C))
        .Bind(Binding::OfKey(Key::LeftCtrl))
        .Bind(Binding::OfKey(Key::RightCtrl))
        .Bind(Binding::OfGamepadButton(GamepadButton::East));
    map.Add("Interact", Type::Button, true)
        .Bind(Binding::OfKey(Key::E))
        .Bind(Binding::OfGamepadButton(GamepadButton::West));
    map.Add("Use", Type::Button)
        .Bind(Binding::OfKey(Key::F))
        .Bind(Binding::OfGamepadButton(GamepadButton::North));
    map.Add("SlotDrop", Type::Button)
        .Bind(Binding::OfKey(Key::Q))
        .Bind(Binding::OfGamepadButton(GamepadButton::LeftShoulder));
    const Key slotKeys[4] = {Key::Num1, Key::Num2, Key::Num3, Key::Num4};
    const GamepadButton slotButtons[4] = {GamepadButton::DpadUp, GamepadButton::DpadRight,
                                          GamepadButton::DpadDown, GamepadButton::DpadLeft};
    for (int i = 0; i < 4; ++i) {
        map.Add("SlotSelect" + std::to_string(i + 1), Type::Button)
            .Bind(Binding::OfKey(slotKeys[i]))
            .Bind(Binding::OfGamepadButton(slotButtons[i]));
    }
    map.Add("Hint", Type::Button)
        .Bind(Binding::OfKey(Key::H))
        .Bind(Binding::OfGamepadButton(GamepadButton::Back));
    map.Add("Escape", Type::Button)
        .Bind(Binding::OfKey(Key::Escape))
        .Bind(Binding::OfGamepadButton(GamepadButton::Start));
    return map;
}

}  // namespace game

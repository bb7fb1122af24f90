#include "game/player/PlayerActionMap.h"

#include <algorithm>
#include <array>
#include <string>

namespace game {
namespace {

using engine::Binding;
using engine::GamepadButton;
using engine::Key;
using Slot = ControlBindings::Slot;
using Type = engine::ActionMap::Type;

// Degrees a second a fully tilted look stick turns the view (the controller scales non-mouse look by
// the frame time); y flips, as pushing the stick up looks up.
constexpr float kStickLookSpeed = 180.0F;

// Degrees of turn a pixel of mouse movement gives at sensitivity 1 (mouse look is applied unscaled by
// the frame time): a 1920-pixel sweep turns the view about half round.
constexpr float kMouseLookDegreesPerPixel = 0.1F;

// The slot's keys and button on the action.
void BindSlot(engine::ActionMap::Action& action, const ControlBindings& bindings, Slot slot) {
    const ControlBindings::Controls& controls = bindings.Get(slot);
    for (const Binding& key : controls.keys) {
        action.Bind(key);
    }
    if (controls.pad) {
        action.Bind(Binding::OfGamepadButton(*controls.pad));
    }
}

// The walking keys as four-key bindings: the first key of each direction together, then the second,
// and so on (a direction with fewer keys leaves its place unbound).
void BindWalking(engine::ActionMap::Action& move, const ControlBindings& bindings) {
    const std::array<Slot, 4> directions{Slot::Forward, Slot::Back, Slot::Left, Slot::Right};
    std::size_t most = 0;
    for (const Slot slot : directions) {
        most = std::max(most, bindings.Get(slot).keys.size());
    }
    for (std::size_t i = 0; i < most; ++i) {
        std::array<Key, 4> keys{};
        for (std::size_t d = 0; d < directions.size(); ++d) {
            const auto& held = bindings.Get(directions[d]).keys;
            keys[d] = i < held.size() ? held[i].key : Key::Unknown;
        }
        move.Bind(Binding::OfKeys(keys[0], keys[1], keys[2], keys[3]));
    }
}

}  // namespace

engine::ActionMap PlayerActionMap(const ControlBindings& bindings) {
    engine::ActionMap map;
    engine::ActionMap::Action& move = map.Add("Move", Type::Value);
    BindWalking(move, bindings);
    move.Bind(Binding::OfStick(engine::GamepadStick::Left));
    map.Add("Look", Type::PassThrough)
        .Bind(Binding::OfMouseDelta(glm::vec2(kMouseLookDegreesPerPixel)))
        .Bind(Binding::OfStick(engine::GamepadStick::Right, {kStickLookSpeed, -kStickLookSpeed}));
    BindSlot(map.Add("Sprint", Type::Button, true), bindings, Slot::Sprint);
    BindSlot(map.Add("Jump", Type::Button, true), bindings, Slot::Jump);
    // The release stands a held crouch up.
    BindSlot(map.Add("Crouch", Type::Button, true), bindings, Slot::Crouch);
    BindSlot(map.Add("Interact", Type::Button, true), bindings, Slot::Interact);
    BindSlot(map.Add("Use", Type::Button), bindings, Slot::Use);
    BindSlot(map.Add("SlotDrop", Type::Button), bindings, Slot::Drop);
    const std::array<Slot, 4> slots{Slot::Slot1, Slot::Slot2, Slot::Slot3, Slot::Slot4};
    for (std::size_t i = 0; i < slots.size(); ++i) {
        BindSlot(map.Add("SlotSelect" + std::to_string(i + 1), Type::Button), bindings, slots[i]);
    }
    BindSlot(map.Add("Hint", Type::Button), bindings, Slot::Hint);
    // The pause is never rebound: a player can always reach the menu.
    map.Add("Escape", Type::Button)
        .Bind(Binding::OfKey(Key::Escape))
        .Bind(Binding::OfGamepadButton(GamepadButton::Start));
    return map;
}

}  // namespace game

/*
 * Holds which controls trigger each player action and turns that mapping into a stored string and
 * back. One table, indexed by slot, supplies the stored names and the default controls that
 * everything else is built from. Bind refuses a control that another slot holds, and Parse settles
 * clashes found in stored text, so either way a control ends up with one slot at most. Holder is
 * the lookup both rely on for that rule. ToString writes the format that ReadEntry takes apart, so
 * a change to separators or prefixes has to be made on both sides.
 */
#include "game/player/ControlBindings.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace game {
namespace {

using engine::Binding;
using engine::GamepadButton;
using engine::Key;
using Slot = ControlBindings::Slot;
using Type = engine::ActionMap::Type;

// One row of the table: the fixed name of a slot and the controls it starts with. An empty pad
// means the slot has no default gamepad button.
struct SlotInfo {
    std::string_view name;
    std::string_view action;  // the action map's action ("Move" for the four directions)
    std::vector<Key> keys;
    std::optional<GamepadButton> pad;
};

const std::array<SlotInfo, ControlBindings::kSlotCount>& Table() {
    // Rows must stay in the order of the Slot enum, because Info picks a row by the slot's number.
    // A missing row would still compile and leave a blank last entry, so a new slot needs its row
    // at the same position here.
    static const std::array<SlotInfo, ControlBindings::kSlotCount> table{{
        {"forward", "Move", {Key::W, Key::Up}, std::nullopt},
        {"back", "Move", {Key::S, Key::Down}, std::nullopt},
        {"left", "Move", {Key::A, Key::Left}, std::nullopt},
        {"right", "Move", {Key::D, Key::Right}, std::nullopt},
        {"sprint", "Sprint", {Key::LeftShift, Key::RightShift}, GamepadButton::LeftStick},
        {"crouch", "Crouch", {Key::C, Key::LeftCtrl, Key::RightCtrl}, GamepadButton::East},
        {"jump", "Jump", {Key::Space}, GamepadButton::South},
        {"interact", "Interact", {Key::E}, GamepadButton::West},
        {"use", "Use", {Key::F}, GamepadButton::North},
        {"drop", "SlotDrop", {Key::Q}, GamepadButton::LeftShoulder},
        {"slot1", "SlotSelect1", {Key::Num1}, GamepadButton::DpadUp},
        {"slot2", "SlotSelect2", {Key::Num2}, GamepadButton::DpadRight},
        {"slot3", "SlotSelect3", {Key::Num3}, GamepadButton::DpadDown},
        {"slot4", "SlotSelect4", {Key::Num4}, GamepadButton::DpadLeft},
        {"hint", "Hint", {Key::H}, GamepadButton::Back},
    }};
    return table;
}

const SlotInfo& Info(Slot slot) {
    return Table()[static_cast<std::size_t>(slot)];
}

bool IsMove(Slot slot) {
    return slot == Slot::Forward || slot == Slot::Back || slot == Slot::Left || slot == Slot::Right;
}

// Compares only the member that belongs to the binding's kind; the other members may hold
// anything. Kinds not listed never match, not even with themselves.
bool SameControl(const Binding& a, const Binding& b) {
    if (a.kind != b.kind) {
        return false;
    }
    switch (a.kind) {
        case Binding::Kind::Key:
            return a.key == b.key;
        case Binding::Kind::MouseButton:
            return a.mouseButton == b.mouseButton;
        case Binding::Kind::GamepadButton:
            return a.gamepadButton == b.gamepadButton;
        default:
            return false;
    }
}

// A gamepad button is compared with the optional pad, so a slot without a pad button never
// matches. Keys and mouse buttons are looked for in the keyboard list.
bool Has(const ControlBindings::Controls& controls, const Binding& control) {
    if (control.kind == Binding::Kind::GamepadButton) {
        return controls.pad == control.gamepadButton;
    }
    return std::any_of(controls.keys.begin(), controls.keys.end(),
                       [&](const Binding& key) { return SameControl(key, control); });
}

// Every control of the slot as bindings, its pad button last.
std::vector<Binding> AllOf(const ControlBindings::Controls& controls) {
    std::vector<Binding> all = controls.keys;
    if (controls.pad) {
        all.push_back(Binding::OfGamepadButton(*controls.pad));
    }
    return all;
}

ControlBindings::Controls DefaultControls(Slot slot) {
    ControlBindings::Controls controls;
    for (const Key key : Info(slot).keys) {
        controls.keys.push_back(Binding::OfKey(key));
    }
    controls.pad = Info(slot).pad;
    return controls;
}

constexpr std::string_view kMousePrefix = "mouse.";

// Expects a key or mouse button. Anything that is not a mouse button is written by its key name,
// so pad buttons must go through their own field after the bar.
std::string StoredName(const Binding& control) {
    if (control.kind == Binding::Kind::MouseButton) {
        return std::string(kMousePrefix) + std::string(engine::MouseButtonName(control.mouseButton));
    }
    return std::string(engine::KeyName(control.key));
}

// Inverse of StoredName: "mouse.left" loses its prefix and "left" is looked up as a mouse button,
// while a word without the prefix is looked up as a key. A name that resolves to Key::Unknown
// counts as unreadable.
std::optional<Binding> FromStoredName(std::string_view word) {
    if (word.starts_with(kMousePrefix)) {
        const auto button = engine::MouseButtonFromName(word.substr(kMousePrefix.size()));
        return button ? std::optional<Binding>(Binding::OfMouseButton(*button)) : std::nullopt;
    }
    const auto key = engine::KeyFromName(word);
    return key && *key != Key::Unknown ? std::optional<Binding>(Binding::OfKey(*key)) : std::nullopt;
}

// Empty parts are kept: "A;;B" gives "A", "" and "B", and an empty text gives one empty part. The
// parts are views into the text, so they must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no separator left, find returns npos and the minimum turns it into the text's size.
        // The last part then runs to the end, and start becomes size + 1, which ends the loop.
        const std::size_t end = std::min(text.find(separator, start), text.size());
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// One stored entry's controls ("W+Up|", "LeftShift|LS"), or nullopt when any part does not read, a
// control repeats, a direction holds a mouse button, or the pause's control is named.
std::optional<ControlBindings::Controls> ReadEntry(Slot slot, std::string_view value) {
    // The bar is required even when there is no pad button, so "W" alone is rejected while "|"
    // reads as a slot with no controls at all.
    const std::size_t bar = value.find('|');
    if (bar == std::string_view::npos) {
        return std::nullopt;
    }
    ControlBindings::Controls controls;
    const std::string_view keys = value.substr(0, bar);
    const std::string_view pad = value.substr(bar + 1);
    if (!keys.empty()) {
        for (const std::string_view word : Split(keys, '+')) {
            const auto control = FromStoredName(word);
            // The null test has to come first because the later tests dereference the control. Has
            // sees only the words read so far, so in "W+W" the second one rejects the whole entry.
            if (!control || Has(controls, *control) || ControlBindings::IsPauseControl(*control) ||
                (IsMove(slot) && control->kind != Binding::Kind::Key)) {
                return std::nullopt;
            }
            controls.keys.push_back(*control);
        }
    }
    if (!pad.empty()) {
        const auto button = engine::GamepadButtonFromName(pad);
        if (!button || IsMove(slot) || *button == GamepadButton::Start) {
            return std::nullopt;
        }
        controls.pad = button;
    }
    return controls;
}

}  // namespace

bool ControlBindings::Controls::operator==(const Controls& other) const {
    // Order counts: W then Up differs from Up then W. The sizes are compared first because this
    // form of std::equal reads as many elements from the second list as the first one has.
    return pad == other.pad && keys.size() == other.keys.size() &&
           std::equal(keys.begin(), keys.end(), other.keys.begin(), SameControl);
}

ControlBindings ControlBindings::Defaults() {
    ControlBindings bindings;
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        bindings.slots_[i] = DefaultControls(static_cast<Slot>(i));
    }
    return bindings;
}

std::string_view ControlBindings::Name(Slot slot) {
    return Info(slot).name;
}

std::optional<ControlBindings::Slot> ControlBindings::FromName(std::string_view name) {
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        if (Table()[i].name == name) {
            return static_cast<Slot>(i);
        }
    }
    return std::nullopt;
}

std::string ControlBindings::LabelKey(Slot slot) {
    return "controls_" + std::string(Name(slot));
}

std::string ControlBindings::ControlName(const Binding& control) {
    switch (control.kind) {
        case Binding::Kind::MouseButton:
            return "Mouse " + std::string(engine::MouseButtonName(control.mouseButton));
        case Binding::Kind::GamepadButton:
            return "Pad " + std::string(engine::GamepadButtonName(control.gamepadButton));
        default:
            return std::string(engine::KeyName(control.key));
    }
}

bool ControlBindings::IsPauseControl(const Binding& control) {
    return (control.kind == Binding::Kind::Key && control.key == Key::Escape) ||
           (control.kind == Binding::Kind::GamepadButton && control.gamepadButton == GamepadButton::Start);
}

// Scans in slot order and returns the first match. While Parse is still settling clashes, two
// slots can hold the same control, and then the lower one is reported.
std::optional<ControlBindings::Slot> ControlBindings::Holder(const Binding& control) const {
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        if (Has(slots_[i], control)) {
            return static_cast<Slot>(i);
        }
    }
    return std::nullopt;
}

ControlBindings::BindResult ControlBindings::Bind(Slot slot, const Binding& control) {
    const bool pad = control.kind == Binding::Kind::GamepadButton;
    if (control.kind != Binding::Kind::Key && control.kind != Binding::Kind::MouseButton && !pad) {
        return {Refusal::NotAControl, std::nullopt};
    }
    if (control.kind == Binding::Kind::Key && control.key == Key::Unknown) {
        return {Refusal::NotAControl, std::nullopt};
    }
    if (IsPauseControl(control)) {
        return {Refusal::TakenByPause, std::nullopt};
    }
    // A control the slot already holds passes. Binding LeftShift to a sprint that has LeftShift
    // and RightShift therefore succeeds and leaves LeftShift alone. This test precedes the
    // keys-only one, so a mouse button held elsewhere is reported as Taken even for a walking
    // direction.
    if (const auto holder = Holder(control); holder && *holder != slot) {
        return {Refusal::Taken, holder};
    }
    if (IsMove(slot) && control.kind != Binding::Kind::Key) {
        return {Refusal::KeysOnly, std::nullopt};
    }
    Controls& controls = slots_[static_cast<std::size_t>(slot)];
    // Only one side is replaced: a new pad button leaves the keys as they were, and a new key or
    // mouse button leaves the pad button.
    if (pad) {
        controls.pad = control.gamepadButton;
    } else {
        controls.keys = {control};
    }
    return {};
}

// Works in three passes: read each entry, lay the readable ones over the defaults, then settle
// controls that two slots share. Clashes can only be judged after the second pass, since a stored
// control may collide with another slot's default.
ControlBindings ControlBindings::Parse(std::string_view text) {
    std::array<std::optional<Controls>, kSlotCount> stored;
    for (const std::string_view entry : Split(text, ';')) {
        if (entry.empty()) {
            continue;
        }
        const std::size_t equals = entry.find('=');
        // Without an equals sign the whole entry is looked up as a name, and the next test still
        // rejects it because equals is npos.
        const auto slot = FromName(entry.substr(0, std::min(equals, entry.size())));
        if (!slot || equals == std::string_view::npos) {
            NS_LOG_WARN("preferences: control binding '", entry, "' names no action; left out");
            continue;
        }
        // A later entry for the same slot replaces an earlier one, even when the later one does
        // not read; the slot then keeps its default.
        stored[static_cast<std::size_t>(*slot)] = ReadEntry(*slot, entry.substr(equals + 1));
        if (!stored[static_cast<std::size_t>(*slot)]) {
            NS_LOG_WARN("preferences: control binding '", entry, "' does not read; ", Name(*slot),
                        " keeps its default");
        }
    }
    ControlBindings bindings = Defaults();
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        if (stored[i]) {
            bindings.slots_[i] = *stored[i];
        }
    }
    // A control stored for two actions: the later one falls back, giving up what others hold.
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        // Looks only at lower slots, so in a clash the lower slot keeps the control and the higher
        // one falls back.
        const auto shared = [&](const Binding& control) {
            return std::any_of(bindings.slots_.begin(),
                               bindings.slots_.begin() + static_cast<std::ptrdiff_t>(i),
                               [&](const Controls& earlier) { return Has(earlier, control); });
        };
        const std::vector<Binding> all = AllOf(bindings.slots_[i]);
        if (std::none_of(all.begin(), all.end(), shared)) {
            continue;
        }
        const auto slot = static_cast<Slot>(i);
        NS_LOG_WARN("preferences: control binding of ", Name(slot), " shares a control; using its default");
        const Controls fallback = DefaultControls(slot);
        Controls& controls = bindings.slots_[i];
        // Cleared first so that the stored controls are dropped altogether and the defaults are
        // not appended to them.
        controls = Controls{};
        for (const Binding& control : AllOf(fallback)) {
            // Holder also covers higher slots not yet checked, so the fallback causes no new
            // clash. With "forward=E|" stored, interact shares E; its default E is skipped because
            // forward has it, and interact is left with only its West button.
            const auto holder = bindings.Holder(control);
            if (holder && *holder != slot) {
                continue;
            }
            if (control.kind == Binding::Kind::GamepadButton) {
                controls.pad = control.gamepadButton;
            } else {
                controls.keys.push_back(control);
            }
        }
    }
    return bindings;
}

// Writes every slot, including empty ones as "hint=|". Parse reads that as no controls, whereas
// leaving the entry out would bring the default back.
std::string ControlBindings::ToString() const {
    std::string text;
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        if (!text.empty()) {
            text += ';';
        }
        text += Table()[i].name;
        text += '=';
        const Controls& controls = slots_[i];
        for (std::size_t k = 0; k < controls.keys.size(); ++k) {
            text += (k > 0 ? "+" : "") + StoredName(controls.keys[k]);
        }
        text += '|';
        if (controls.pad) {
            text += engine::GamepadButtonName(*controls.pad);
        }
    }
    return text;
}

}  // namespace game

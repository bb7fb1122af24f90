#ifndef APP_AUTOPLAY_AUTOPLAYDEVICE_H
#define APP_AUTOPLAY_AUTOPLAYDEVICE_H

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputScript.h"

namespace engine {
class Selectable;
class World;
}  // namespace engine

namespace game {
class Player;
}  // namespace game

namespace app {

// The one device the built-in player plays with, and its events: the keys and the mouse, a gamepad,
// or the touch panel. The pilot says what it wants (the move axes, a turn of the view, a press, a slot,
// an interface button) and the device sends what a person's hands on it would: W A S D and Shift, mouse
// movements and clicks; the sticks, the buttons and the d-pad walked to a control; the touch stick, a
// drag on the look pad and taps on the panel's buttons. A press is held for one frame and let go at the
// next frame's Begin.
class AutoplayDevice {
public:
    enum class Kind { Keyboard, Gamepad, Touch };
    using Feed = std::function<void(const engine::InputAction& action)>;

    static std::optional<Kind> FromName(std::string_view name);
    static const char* NameOf(Kind kind);
    // The input scheme the game switches to when this device is used.
    static const char* SchemeOf(Kind kind);

    AutoplayDevice(Kind kind, engine::World& world, Feed feed);

    Kind GetKind() const { return kind_; }

    // A new frame at `now` seconds of run time: what was pressed for a frame is let go.
    void Begin(const game::Player* player, double now);
    // Holds the move axes (x to the right, y ahead; a length up to 1 is the speed) and sprint.
    void Move(glm::vec2 move, bool sprint);
    // Turns the view this frame by `units` of the device's own (x to the right, y down): mouse pixels,
    // hundredths of the right stick's full tilt for a frame, pixels of a drag on the look pad. Returns
    // the units it sent (a stick tilts no further than full, a drag is limited), zero for none.
    glm::vec2 Look(glm::vec2 units);
    // A press of a player's button: "interact", "use", "jump", "escape".
    void Press(std::string_view action);
    // The slot 1 to 4.
    void Slot(int number);
    // An interface button by its dotted name: a click, the d-pad to it and A, a tap. False when the
    // device cannot reach it (it is not shown).
    bool Control(const std::string& name);
    // Lets go of everything held (the game took the controls over).
    void Release();

    // The first guess of the degrees a look unit turns, before a turn has been measured.
    float GuessDegreesPerUnit() const;

private:
    void Send(std::string name, std::vector<std::string> words, std::vector<float> numbers);
    void WatchScheme();
    void Key(const std::string& key, bool down);
    void Button(const std::string& button, bool down);
    void HoldKey(const std::string& key);
    void MoveKeys(glm::vec2 move, bool sprint);
    void MoveStick(glm::vec2 move, bool sprint);
    void MoveTouch(glm::vec2 move, bool sprint);
    glm::vec2 LookStick(glm::vec2 units);
    glm::vec2 LookTouch(glm::vec2 units);
    void Tap(glm::vec2 at);
    bool TapControl(const std::string& name);
    bool WalkTo(const std::string& name);
    std::optional<glm::vec2> ScreenPlace(const std::string& name) const;
    std::optional<glm::vec2> SlotPlace(int index) const;
    const engine::Selectable* Reachable(const std::string& name) const;
    glm::vec2 Screen() const;

    Kind kind_;
    engine::World& world_;
    Feed feed_;
    double now_ = 0.0;
    const game::Player* player_ = nullptr;

    // What is held for this frame only, let go at the next Begin: key names or pad buttons.
    std::vector<std::string> heldForAFrame_;
    bool tapHeld_ = false;

    // The keys: which of W A S D (in that order) and Shift are down; the duty of a slow walk.
    std::array<bool, 4> keysDown_{};
    bool shiftDown_ = false;
    float duty_ = 0.0F;
    glm::vec2 cursor_{0.0F};
    bool cursorPlaced_ = false;
    // The sticks as tilted and the stick click.
    glm::vec2 leftStick_{0.0F};
    glm::vec2 rightStick_{0.0F};
    bool stickClicked_ = false;
    // The touch stick's finger and the look pad's finger, where each is.
    bool stickFinger_ = false;
    glm::vec2 stickAt_{0.0F};
    bool lookFinger_ = false;
    glm::vec2 lookAt_{0.0F};
    // The input scheme the game last showed in use, once the device has sent anything.
    bool sentAny_ = false;
    std::string scheme_;
};

}  // namespace app

#endif

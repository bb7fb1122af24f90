#ifndef ENGINE_INPUT_INPUTSYSTEM_H
#define ENGINE_INPUT_INPUTSYSTEM_H

#include <array>
#include <bitset>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/input/ActionMap.h"
#include "engine/input/InputTypes.h"

namespace engine {

class InputActions;
class InputRecorder;

// The program's input devices and their routing. The platform layer (SdlInput) and input scripts
// report device events as they happen; once a frame, before the world's frame, Update hands every
// active input user (InputActions) the changes of its actions. Pointers (the free mouse, fingers)
// and the navigation keys and buttons go to the interface through OnPointer, OnNavigate and
// OnSubmit at once.
//
// Control schemes: only the current scheme's bindings count. With automatic switching (the default)
// using a device of another scheme makes that scheme current first; without it such devices are
// ignored. The scheme starts as "KeyboardMouse", or "Touch" on a device with a touch screen or with
// the mouse standing in for a finger. When the last gamepad goes while "Gamepad" is current, the
// scheme falls back to the one it would start with, and nothing of the gamepad stays pressed.
class InputSystem {
public:
    // The pointer id of the mouse; fingers are 0 and up.
    static constexpr int kMousePointer = -1;

    InputSystem();

    // Keyboard.
    void KeyDown(Key key);
    void KeyUp(Key key);
    // Mouse: the cursor's place in screen pixels and its movement since the last event (y down, as
    // the screen). While the cursor is locked the mouse only turns the view; while it is free it is
    // also the interface's pointer, or, with SetMouseAsTouch, a finger.
    void MouseMotion(glm::vec2 position, glm::vec2 delta);
    void MouseButtonDown(MouseButton button, glm::vec2 position);
    void MouseButtonUp(MouseButton button, glm::vec2 position);
    // Where the cursor was last reported.
    glm::vec2 GetMousePosition() const { return mousePosition_; }
    // Game controllers by the platform's instance id.
    void GamepadAdded(int id);
    void GamepadRemoved(int id);
    void GamepadButtonDown(int id, GamepadButton button);
    void GamepadButtonUp(int id, GamepadButton button);
    void GamepadAxisMotion(int id, GamepadAxis axis, float value);
    std::size_t GamepadCount() const { return gamepads_.size(); }
    // Fingers by a small id (0 and up), in screen pixels.
    void TouchDown(int finger, glm::vec2 position);
    void TouchMove(int finger, glm::vec2 position);
    void TouchUp(int finger, glm::vec2 position);
    // Lets go of every key, button and finger (the window lost focus).
    void ReleaseAll();

    // What input scripts do in place of a device, by action name: a press and release, a held press,
    // and a 2D value that stands beside the action's bindings (the larger one counts). These work in
    // every scheme.
    void TapAction(const std::string& action);
    void PressAction(const std::string& action);
    void ReleaseAction(const std::string& action);
    void SetActionValue(const std::string& action, glm::vec2 value);

    // Devices.
    void SetTouchScreen(bool present);
    bool HasTouchScreen() const { return touchScreen_; }
    // On desktop with --touch: the mouse acts as one finger and the on-screen controls show.
    void SetMouseAsTouch(bool enabled);
    bool IsMouseAsTouch() const { return mouseAsTouch_; }
    // Whether the on-screen controls are for this device.
    bool IsTouchUi() const { return touchScreen_ || mouseAsTouch_; }

    // Schemes.
    const std::string& GetCurrentScheme() const { return scheme_; }
    void SetCurrentScheme(std::string_view scheme);
    void SetAutoSwitch(bool enabled) { autoSwitch_ = enabled; }
    bool GetAutoSwitch() const { return autoSwitch_; }

    // The cursor: locked (hidden, relative mouse) or free. The handler carries it out on the platform.
    void SetCursorLocked(bool locked);
    bool IsCursorLocked() const { return cursorLocked_; }
    void SetCursorLockHandler(std::function<void(bool)> handler) { cursorLockHandler_ = std::move(handler); }

    // The next key, mouse button or gamepad button pressed goes to the handler alone, as a binding of
    // that control (the rebinding of a control): no action, navigation or pointer hears it, nor its
    // release. A finger put down instead hands nullopt (a touch screen has no control to bind).
    // Arming again replaces the handler; CancelCapture drops it.
    using CaptureHandler = std::function<void(const std::optional<Binding>&)>;
    void CaptureNextControl(CaptureHandler handler) { capture_ = std::move(handler); }
    void CancelCapture() { capture_ = nullptr; }
    bool IsCapturing() const { return static_cast<bool>(capture_); }

    // While set, every device event (not the scripts' actions by name) is written to the recorder as it
    // comes; an event a device call makes of another (the mouse standing in for a finger) is not
    // written twice. Null stops it.
    void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

    // Input users join while active.
    void AddUser(InputActions& user);
    void RemoveUser(InputActions& user);

    // Once a frame, after the frame's events and script actions: every user hears its changes, then
    // the frame's presses, releases and mouse movement are forgotten.
    void Update();

    // What a user's actions read during Update.
    struct Edge {
        Binding::Kind kind = Binding::Kind::Key;
        int code = 0;
        bool down = false;
        std::string action;  // a script's press of this action (kind is then meaningless)
    };
    const std::vector<Edge>& Edges() const { return edges_; }
    // Whether an edge is of the binding's control (scripts' edges never are).
    static bool Matches(const Edge& edge, const Binding& binding);
    bool IsDown(const Binding& binding) const;
    glm::vec2 ReadValue(const Binding& binding) const;
    bool IsActionHeld(const std::string& action) const;
    std::optional<glm::vec2> ActionValue(const std::string& action) const;

    Event<const PointerInput&> OnPointer;
    Event<NavigateDirection> OnNavigate;
    Event<> OnSubmit;
    // The current scheme changed.
    Event<> OnSchemeChanged;

private:
    // Marks a device call for the recorder: only the outermost one of a chain is written.
    class DeviceCall {
    public:
        explicit DeviceCall(InputSystem& input) : input_(input) { ++input_.deviceDepth_; }
        ~DeviceCall() { --input_.deviceDepth_; }
        DeviceCall(const DeviceCall&) = delete;
        DeviceCall& operator=(const DeviceCall&) = delete;
        bool Records() const { return input_.recorder_ != nullptr && input_.deviceDepth_ == 1; }

    private:
        InputSystem& input_;
    };

    struct Gamepad {
        std::bitset<static_cast<std::size_t>(GamepadButton::Count)> buttons;
        std::array<float, static_cast<std::size_t>(GamepadAxis::Count)> axes{};
        std::array<bool, 4> navigationHeld{};  // the left stick past half way: up, down, left, right
    };

    // Hands a pressed control to an armed capture; true when it took it.
    bool Captured(const std::optional<Binding>& control);
    // A device of the scheme was used: switches to it when allowed; false when it does not count.
    bool Use(std::string_view scheme);
    std::string_view StartScheme() const;
    glm::vec2 StickValue(GamepadStick stick) const;
    void StickNavigation(Gamepad& pad);
    void Pointer(PointerInput::Phase phase, int id, glm::vec2 position);

    std::bitset<static_cast<std::size_t>(Key::Count)> keys_;
    std::bitset<static_cast<std::size_t>(MouseButton::Count)> mouseButtons_;
    glm::vec2 mouseDelta_{0.0F};
    glm::vec2 mousePosition_{0.0F};
    std::map<int, Gamepad> gamepads_;
    std::vector<int> fingersDown_;
    std::map<std::string, bool, std::less<>> actionsHeld_;
    std::map<std::string, glm::vec2, std::less<>> actionValues_;
    std::vector<Edge> edges_;
    std::vector<InputActions*> users_;
    std::vector<InputActions*> usersPass_;  // the copy Update walks
    std::string scheme_;
    bool autoSwitch_ = true;
    bool touchScreen_ = false;
    bool mouseAsTouch_ = false;
    bool cursorLocked_ = false;
    std::function<void(bool)> cursorLockHandler_;
    InputRecorder* recorder_ = nullptr;
    int deviceDepth_ = 0;
    CaptureHandler capture_;
    // The captured controls, whose releases nobody hears.
    std::bitset<static_cast<std::size_t>(Key::Count)> capturedKeys_;
    std::bitset<static_cast<std::size_t>(MouseButton::Count)> capturedMouseButtons_;
    std::bitset<static_cast<std::size_t>(GamepadButton::Count)> capturedPadButtons_;
};

}  // namespace engine

#endif

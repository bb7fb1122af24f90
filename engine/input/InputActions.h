#ifndef ENGINE_INPUT_INPUTACTIONS_H
#define ENGINE_INPUT_INPUTACTIONS_H

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/ActionMap.h"
#include "engine/input/InputTypes.h"
#include "engine/scene/Component.h"

namespace engine {

class InputSystem;

// The input-action component: an input user with an action map and one handler per action, called
// during InputSystem::Update with the action's value:
//   Button actions: when the action goes from released to pressed ({pressed: true}), and back
//   ({pressed: false}) for actions that report releases. Several bound controls held together count
//   as one press.
//   Value actions: when the value changes; the binding with the largest value counts.
//   PassThrough actions: when this frame's value differs from the last one reported (so a look
//   movement is followed by a zero in the next still frame).
// While game time is paused (the world's time scale is 0) and `pauseWithGameTime` is on, the actions
// fall silent: the first paused update reports every held button as released and every value as
// zero, and nothing pressed during the pause reaches the handlers. After the pause values report
// afresh; buttons still held count once they are pressed again.
class InputActions final : public Component {
public:
    using Handler = std::function<void(const ActionValue&)>;

    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnDeactivate() override;

    void SetActionMap(ActionMap map);
    const ActionMap& GetActionMap() const { return map_; }
    // The handler of the named action; a name the map lacks is reported once and ignored.
    void SetHandler(std::string_view action, Handler handler);
    // Called whenever the current control scheme changes.
    void SetControlsChangedHandler(std::function<void()> handler) { controlsChanged_ = std::move(handler); }

    // The input system's current scheme ("KeyboardMouse", "Gamepad", "Touch"); "KeyboardMouse"
    // without an input system.
    std::string_view GetCurrentControlScheme() const;
    // Forbids (or allows again) automatic switching of the control scheme.
    void SetNeverAutoSwitchControlSchemes(bool never);
    bool GetNeverAutoSwitchControlSchemes() const { return neverAutoSwitchControlSchemes; }

    // Hands the handlers this frame's changes (InputSystem::Update calls it).
    void Refresh(const InputSystem& input);

    bool pauseWithGameTime = true;
    bool neverAutoSwitchControlSchemes = false;

private:
    struct State {
        bool held = false;
        glm::vec2 reported{0.0F};
    };

    InputSystem* System() const;
    void Report(std::size_t index, const ActionValue& value) const;
    void RefreshButton(std::size_t index, const InputSystem& input);
    void RefreshValue(std::size_t index, const InputSystem& input);
    // Whether a control of the current scheme bound to the action, or a script, holds it down.
    bool StillHeld(std::size_t index, const InputSystem& input) const;
    void FallSilent();
    void OnSchemeChanged();

    ActionMap map_;
    std::vector<Handler> handlers_;
    std::vector<State> states_;
    std::function<void()> controlsChanged_;
    bool paused_ = false;
    bool listening_ = false;
};

}  // namespace engine

#endif

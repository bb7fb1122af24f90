/*
 * Turns input state into handler calls for one input user. Activation registers the component with
 * the input system, and Refresh then walks the actions: buttons follow the frame's edges, 2D
 * values follow the strongest source, and Report is called just for changes. The map's actions,
 * handlers_ and states_ are matched by index, so SetActionMap comes first and SetHandler after it.
 */
#include "engine/input/InputActions.h"

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"

namespace engine {

void InputActions::DescribeFields(FieldVisitor& fields) {
    fields("pauseWithGameTime", pauseWithGameTime);
    fields("neverAutoSwitchControlSchemes", neverAutoSwitchControlSchemes);
}

InputSystem* InputActions::System() const {
    return GetWorld().GetServices().input;
}

void InputActions::OnActivate() {
    if (InputSystem* input = System()) {
        input->AddUser(*this);
        // Only ever turned off here: a component without the flag leaves the input system's
        // setting as it finds it.
        if (neverAutoSwitchControlSchemes) {
            input->SetAutoSwitch(false);
        }
        // Guards against subscribing twice if activation runs again without a deactivation
        // between. The id made from this object and method is what lets OnDeactivate remove
        // exactly this callback.
        if (!listening_) {
            input->OnSchemeChanged.AddWithId(CallbackId::Member(this, &InputActions::OnSchemeChanged),
                                             [this] { OnSchemeChanged(); });
            listening_ = true;
        }
    }
}

void InputActions::OnDeactivate() {
    if (InputSystem* input = System()) {
        input->RemoveUser(*this);
        if (listening_) {
            input->OnSchemeChanged.RemoveId(CallbackId::Member(this, &InputActions::OnSchemeChanged));
            listening_ = false;
        }
    }
    // Whatever was held is let go, so nothing stays pressed when the user comes back.
    FallSilent();
    // Forgetting the pause lets the next Refresh judge it anew. If time still stands then,
    // FallSilent runs once more but finds nothing left to report.
    paused_ = false;
}

void InputActions::OnSchemeChanged() {
    if (controlsChanged_) {
        controlsChanged_();
    }
}

void InputActions::SetActionMap(ActionMap map) {
    // Handlers and states are rebuilt at the new size, so every handler has to be set again after
    // a map change. What the old map held is dropped without a release being reported.
    map_ = std::move(map);
    handlers_.assign(map_.Actions().size(), nullptr);
    states_.assign(map_.Actions().size(), State{});
}

void InputActions::SetHandler(std::string_view action, Handler handler) {
    const int index = map_.Find(action);
    if (index < 0) {
        NS_LOG_WARN("input: the action map has no action '", action, "'");
        return;
    }
    handlers_[static_cast<std::size_t>(index)] = std::move(handler);
}

std::string_view InputActions::GetCurrentControlScheme() const {
    const InputSystem* input = System();
    return input != nullptr ? std::string_view(input->GetCurrentScheme()) : kKeyboardMouseScheme;
}

void InputActions::SetNeverAutoSwitchControlSchemes(bool never) {
    neverAutoSwitchControlSchemes = never;
    if (InputSystem* input = System()) {
        input->SetAutoSwitch(!never);
    }
}

void InputActions::Report(std::size_t index, const ActionValue& value) const {
    // An action without a handler holds an empty function, and calling that would throw.
    if (handlers_[index]) {
        handlers_[index](value);
    }
}

// Reports just what the handlers still believe to be active, then clears it, so a second call is
// silent. A movement last reported as (0, 1) gives one report of (0, 0). A held button is let go
// quietly unless its action reports releases.
void InputActions::FallSilent() {
    for (std::size_t i = 0; i < states_.size(); ++i) {
        const ActionMap::Action& action = map_.Actions()[i];
        State& state = states_[i];
        if (action.type == ActionMap::Type::Button) {
            if (state.held && action.reportRelease) {
                Report(i, ActionValue{{0.0F, 0.0F}, false});
            }
            state.held = false;
        } else if (state.reported != glm::vec2(0.0F)) {
            state.reported = glm::vec2(0.0F);
            Report(i, ActionValue{state.reported, false});
        }
    }
}

void InputActions::Refresh(const InputSystem& input) {
    // Only a scale of exactly zero counts as a pause; in slow motion, at 0.1 say, input goes on as
    // usual.
    const bool paused = pauseWithGameTime && GetWorld().GetTimeScale() == 0.0F;
    if (paused) {
        if (!paused_) {
            FallSilent();
            paused_ = true;
        }
        // Leaving here skips this frame's edges, which is why presses made during a pause reach no
        // handler.
        return;
    }
    if (paused_) {
        paused_ = false;
        // Buttons held through the pause wait for their next press: they count as released now.
        for (State& state : states_) {
            state.held = false;
        }
    }
    for (std::size_t i = 0; i < states_.size() && i < map_.Actions().size(); ++i) {
        if (map_.Actions()[i].type == ActionMap::Type::Button) {
            RefreshButton(i, input);
        } else {
            RefreshValue(i, input);
        }
    }
}

void InputActions::RefreshButton(std::size_t index, const InputSystem& input) {
    const ActionMap::Action& action = map_.Actions()[index];
    const std::string_view scheme = input.GetCurrentScheme();
    auto counts = [&](const Binding& binding) { return binding.Scheme() == scheme; };
    // The frame's presses and releases in order: each change of the action's own state is reported.
    for (const InputSystem::Edge& edge : input.Edges()) {
        // An edge can name the action itself and then counts under any scheme. An edge matched
        // through a binding counts only if that binding belongs to the current scheme.
        bool ours = edge.action == action.name;
        for (const Binding& binding : action.bindings) {
            ours = ours || (counts(binding) && InputSystem::Matches(edge, binding));
        }
        if (!ours) {
            continue;
        }
        State& state = states_[index];
        // Keeps several controls on one action to a single press. With two keys bound, the first
        // going down reports the press and the second changes nothing; letting the first go is
        // ignored while StillHeld finds the second, and only the last release clears held.
        if (edge.down && !state.held) {
            state.held = true;
            Report(index, ActionValue{{1.0F, 0.0F}, true});
        } else if (!edge.down && state.held && !StillHeld(index, input)) {
            state.held = false;
            if (action.reportRelease) {
                Report(index, ActionValue{{0.0F, 0.0F}, false});
            }
        }
    }
    // A scheme change or a device that went away may have let go without a release of its own.
    State& state = states_[index];
    if (state.held && !StillHeld(index, input)) {
        state.held = false;
        if (action.reportRelease) {
            Report(index, ActionValue{{0.0F, 0.0F}, false});
        }
    }
}

bool InputActions::StillHeld(std::size_t index, const InputSystem& input) const {
    const ActionMap::Action& action = map_.Actions()[index];
    // Asked by action name before any binding, so a hold set this way lasts whatever the current
    // scheme is.
    if (input.IsActionHeld(action.name)) {
        return true;
    }
    for (const Binding& binding : action.bindings) {
        if (binding.Scheme() == input.GetCurrentScheme() && input.IsDown(binding)) {
            return true;
        }
    }
    return false;
}

void InputActions::RefreshValue(std::size_t index, const InputSystem& input) {
    const ActionMap::Action& action = map_.Actions()[index];
    glm::vec2 value(0.0F);
    for (const Binding& binding : action.bindings) {
        if (binding.Scheme() != input.GetCurrentScheme()) {
            continue;
        }
        const glm::vec2 candidate = input.ReadValue(binding);
        // The longest vector wins; sources are not added together. Between (0, 1) and (0.3, 0.4),
        // with lengths 1 and 0.5, the first is kept. The comparison is strict, so on a tie the
        // earlier binding stays.
        if (glm::length(candidate) > glm::length(value)) {
            value = candidate;
        }
    }
    // A value set for the action by name competes as one more candidate, without a scheme check,
    // and has to be longer than the best binding to replace it.
    if (const auto scripted = input.ActionValue(action.name);
        scripted && glm::length(*scripted) > glm::length(value)) {
        value = *scripted;
    }
    State& state = states_[index];
    // Compared exactly with the last report, so a steady value is reported once. A mouse movement
    // of (3, 0) followed by a still frame gives two reports, the second being zero with pressed
    // false.
    if (value != state.reported) {
        state.reported = value;
        Report(index, ActionValue{value, value != glm::vec2(0.0F)});
    }
}

}  // namespace engine

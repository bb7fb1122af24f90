/*
 * Runs a state machine in which each state names a clip. A frame first takes at most one pending
 * trigger, then advances the clip, then follows the state's `next` if the clip is over. Every
 * change of state goes through Play, which restarts the shared playback and poses the node at
 * once.
 */
#include "engine/animation/Animator.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/scene/Node.h"

namespace engine {

void Animator::DescribeFields(FieldVisitor& fields) {
    fields("states", states);
    fields("transitions", transitions);
    fields("defaultState", defaultState_);
    fields("speed", speed_);
}

void Animator::OnActivate() {
    triggers_.clear();
    if (!defaultState_.empty()) {
        Play(defaultState_);
    } else if (!states.empty()) {
        Play(states.front().name);
    }
}

void Animator::OnFrame(float dt) {
    TakeATrigger();
    playback_.Advance(dt * speed_, GetNode());
    if (playback_.IsOver()) {
        // Time beyond the end is dropped: if a 1.2 second clip has reached 1.25, the next one
        // still starts at 0. A state that names itself as `next` starts over.
        const AnimatorState* state = FindState(current_);
        if (state != nullptr && !state->next.empty()) {
            Play(state->next);
        }
    }
}

void Animator::SetTrigger(const std::string& trigger) {
    // A trigger set twice before it is taken counts once.
    if (std::find(triggers_.begin(), triggers_.end(), trigger) == triggers_.end()) {
        triggers_.push_back(trigger);
    }
}

void Animator::ResetTrigger(const std::string& trigger) {
    std::erase(triggers_, trigger);
}

// An unknown name leaves the current state and its clip running.
bool Animator::Play(const std::string& state) {
    const AnimatorState* found = FindState(state);
    if (found == nullptr) {
        NS_LOG_WARN("animator on '", GetNode().GetName(), "' has no state '", state, "'");
        return false;
    }
    current_ = found->name;
    playback_.Start(*this, found->clip);
    // Advancing by nothing shows the first pose now, without waiting for the next frame.
    playback_.Advance(0.0F, GetNode());
    return true;
}

const AnimatorState* Animator::FindState(const std::string& name) const {
    const auto found = std::find_if(states.begin(), states.end(),
                                    [&name](const AnimatorState& s) { return s.name == name; });
    return found == states.end() ? nullptr : &*found;
}

void Animator::TakeATrigger() {
    // A trigger that fits no transition is passed over and stays pending, so it does not block
    // later ones. Among fitting transitions the first in the list wins, so one with a specific
    // `from` must stand before one for any state.
    for (auto trigger = triggers_.begin(); trigger != triggers_.end(); ++trigger) {
        const auto transition =
            std::find_if(transitions.begin(), transitions.end(), [&](const AnimatorTransition& t) {
                return t.trigger == *trigger && (t.from.empty() || t.from == current_);
            });
        if (transition != transitions.end()) {
            const std::string to = transition->to;
            triggers_.erase(trigger);
            // Asked again for the state it is in, it goes on where it is: a restart would hitch the pose.
            if (to != current_) {
                Play(to);
            }
            // The erase has invalidated `trigger`, so the loop cannot go on.
            return;
        }
    }
}

}  // namespace engine

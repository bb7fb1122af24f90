#ifndef ENGINE_ANIMATION_ANIMATOR_H
#define ENGINE_ANIMATION_ANIMATOR_H

#include <string>
#include <vector>

#include "engine/animation/ClipPlayback.h"
#include "engine/scene/Component.h"

namespace engine {

// A state of an Animator: the clip it plays, and the state that follows when a clip that does not
// loop has played to its end ("" stays on the last pose).
struct AnimatorState final : Reflectable {
    std::string name;
    std::string clip;
    std::string next;
    void DescribeFields(FieldVisitor& fields) override {
        fields("name", name);
        fields("clip", clip);
        fields("next", next);
    }
};

// A move to state `to` when `trigger` is set, from state `from` or, when it is "", from any state.
struct AnimatorTransition final : Reflectable {
    std::string trigger;
    std::string to;
    std::string from;
    void DescribeFields(FieldVisitor& fields) override {
        fields("trigger", trigger);
        fields("to", to);
        fields("from", from);
    }
};

// Plays one state's clip at a time on its node and moves between states on named triggers. It runs on
// game time (a pause stops it) times its speed factor. A trigger stays set until a transition from the
// current state takes it, so one set in a state without such a transition waits for a later state;
// triggers are taken in the order they were set, one a frame. Switched on, it starts in its default
// state.
class Animator final : public Component {
public:
    // Content fields: "states" (list of {name, clip, next}), "transitions" (list of {trigger, to, from}),
    // "defaultState" ("" for the first state), "speed" (1).
    void DescribeFields(FieldVisitor& fields) override;
    void OnActivate() override;
    void OnFrame(float dt) override;

    void SetTrigger(const std::string& trigger);
    void ResetTrigger(const std::string& trigger);
    float GetSpeed() const { return speed_; }
    void SetSpeed(float speed) { speed_ = speed; }
    // Goes to the state now, from the start of its clip; false when there is no such state.
    bool Play(const std::string& state);
    const std::string& GetCurrentState() const { return current_; }
    const std::vector<std::string>& GetPendingTriggers() const { return triggers_; }

    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;

private:
    const AnimatorState* FindState(const std::string& name) const;
    void TakeATrigger();

    std::string defaultState_;
    float speed_ = 1.0F;
    std::string current_;
    std::vector<std::string> triggers_;
    ClipPlayback playback_;
};

}  // namespace engine

#endif

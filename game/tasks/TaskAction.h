#ifndef GAME_TASKS_TASKACTION_H
#define GAME_TASKS_TASKACTION_H

#include <string>
#include <vector>

#include "engine/scene/Fields.h"

namespace game {

// One step a task runs after it completes, wired in content: switch a node on or off, or play the
// timeline on it.
//
// Content fields: "action" ("activate", "deactivate" or "play"), "target" (a node).
struct TaskAction final : engine::Reflectable {
    std::string action;
    engine::NodeRef target;

    void DescribeFields(engine::FieldVisitor& fields) override {
        fields("action", action);
        fields("target", target);
    }

    // Whether `action` is one of the three.
    bool IsKnown() const { return action == "activate" || action == "deactivate" || action == "play"; }
    void Run() const;
    static void RunAll(const std::vector<TaskAction>& actions);
};

}  // namespace game

#endif

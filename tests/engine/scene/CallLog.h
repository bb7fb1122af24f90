#ifndef TESTS_ENGINE_SCENE_CALLLOG_H
#define TESTS_ENGINE_SCENE_CALLLOG_H

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/scene/World.h"

namespace engine::test {

// Every call-in of every probe, in the order they came: "A:create", "B:frame", ...
using CallLog = std::vector<std::string>;

// A component that writes its call-ins into a shared log and, when a test wants it, acts inside one.
class Probe final : public Component {
public:
    using Action = std::function<void(std::string_view callIn)>;

    Probe(CallLog& log, std::string name) : log_(log), name_(std::move(name)) {}

    // Runs after each call-in is logged, with the call-in's name.
    Action act;
    float lastFrameDt = -1.0F;
    float lastPhysicsDt = -1.0F;

    void OnCreate() override { Note("create"); }
    void OnStart() override { Note("start"); }
    void OnActivate() override { Note("activate"); }
    void OnDeactivate() override { Note("deactivate"); }
    void OnFrame(float dt) override {
        lastFrameDt = dt;
        Note("frame");
    }
    void OnLateFrame(float dt) override {
        (void)dt;
        Note("late");
    }
    void OnPhysicsStep(float dt) override {
        lastPhysicsDt = dt;
        Note("physics");
    }

private:
    void Note(std::string_view callIn) {
        log_.push_back(name_ + ":" + std::string(callIn));
        if (act) {
            act(callIn);
        }
    }

    CallLog& log_;
    std::string name_;
};

// A physics world stand-in that logs its step and its reports.
class LoggingSimulation final : public Simulation {
public:
    explicit LoggingSimulation(CallLog& log) : log_(log) {}
    void Step(float dt) override {
        (void)dt;
        log_.push_back("sim:step");
    }
    void DispatchReports() override { log_.push_back("sim:reports"); }

private:
    CallLog& log_;
};

// The call-ins of one probe, without its name.
inline std::vector<std::string> CallsOf(const CallLog& log, std::string_view name) {
    const std::string prefix = std::string(name) + ":";
    std::vector<std::string> calls;
    for (const std::string& line : log) {
        if (line.starts_with(prefix)) {
            calls.push_back(line.substr(prefix.size()));
        }
    }
    return calls;
}

}  // namespace engine::test

#endif

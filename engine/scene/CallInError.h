#ifndef ENGINE_SCENE_CALLINERROR_H
#define ENGINE_SCENE_CALLINERROR_H

#include <stdexcept>
#include <string>

namespace engine {

class Component;

// An error that ends only the call-in that raised it. The world catches it around each call-in of
// each component, logs it once with the component's type and its node's path, and goes on with the
// frame: the later components, the late frame and the end-of-frame destruction all still run.
// Anything else thrown from a call-in (bad content, a missing service) still ends the frame.
class CallInError : public std::runtime_error {
public:
    explicit CallInError(const std::string& message) : std::runtime_error(message) {}
};

// Logs a call-in error as an error line: the message, then the component's type, the call-in and
// the node's path.
void ReportCallInError(const Component& component, const char* callIn, const CallInError& error);

// Runs `call`, one call-in of `component`; a CallInError it throws is reported and goes no further.
template <typename Call>
void GuardCallIn(Component& component, const char* callIn, Call&& call) {
    try {
        call();
    } catch (const CallInError& error) {
        ReportCallInError(component, callIn, error);
    }
}

}  // namespace engine

#endif

#ifndef ENGINE_SCENE_REPORTDELIVERY_H
#define ENGINE_SCENE_REPORTDELIVERY_H

#include <utility>

#include "engine/scene/CallInError.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

// The report call-in's name, for the log line of an error it raised.
inline const char* ReportCallInName(void (Component::*callIn)(const ContactInfo&)) {
    using CallIn = void (Component::*)(const ContactInfo&);
    const std::pair<CallIn, const char*> names[] = {
        {&Component::OnTriggerEnter, "OnTriggerEnter"},
        {&Component::OnTriggerStay, "OnTriggerStay"},
        {&Component::OnTriggerExit, "OnTriggerExit"},
        {&Component::OnContactBegin, "OnContactBegin"},
        {&Component::OnTriggerEnter2D, "OnTriggerEnter2D"},
        {&Component::OnTriggerStay2D, "OnTriggerStay2D"},
        {&Component::OnTriggerExit2D, "OnTriggerExit2D"},
        {&Component::OnContactBegin2D, "OnContactBegin2D"},
    };
    for (const auto& [known, name] : names) {
        if (known == callIn) {
            return name;
        }
    }
    return "report";
}

// Hands one physics report to every active and enabled component of `to`, in their order, about
// `other`, through the call-in `callIn`. A call-in may switch things off or destroy either side, so
// `bothThere()` is asked before each component; once it says no, the rest hear nothing. Each call is a
// guarded call-in (CallInError.h): an error in one component's report leaves the others theirs.
template <typename BothThere>
void DeliverReport(Node& to, Node& other, void (Component::*callIn)(const ContactInfo&),
                   BothThere bothThere) {
    if (!bothThere()) {
        return;
    }
    const std::size_t count = to.GetComponents().size();
    const ContactInfo info{&other};
    for (std::size_t i = 0; i < count && i < to.GetComponents().size(); ++i) {
        if (!bothThere()) {
            return;
        }
        Component& component = *to.GetComponents()[i];
        if (component.IsActiveAndEnabled()) {
            try {
                (component.*callIn)(info);
            } catch (const CallInError& error) {
                ReportCallInError(component, ReportCallInName(callIn), error);
            }
        }
    }
}

}  // namespace engine

#endif

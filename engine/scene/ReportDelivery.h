#ifndef ENGINE_SCENE_REPORTDELIVERY_H
#define ENGINE_SCENE_REPORTDELIVERY_H

#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace engine {

// Hands one physics report to every active and enabled component of `to`, in their order, about
// `other`, through the call-in `callIn`. A call-in may switch things off or destroy either side, so
// `bothThere()` is asked before each component; once it says no, the rest hear nothing.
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
            (component.*callIn)(info);
        }
    }
}

}  // namespace engine

#endif

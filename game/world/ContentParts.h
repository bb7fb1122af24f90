#ifndef GAME_WORLD_CONTENTPARTS_H
#define GAME_WORLD_CONTENTPARTS_H

#include <string>

#include "engine/content/ContentError.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"

namespace game {

// Refuses a world object whose content leaves out a part it cannot work without (a door without its
// hinge, a lock without its shutter): one content error naming the scene file, the component's place
// and the field.
inline void RequirePart(const engine::Component& owner, bool present, const char* type, const char* field) {
    if (present) {
        return;
    }
    const engine::Node& node = owner.GetNode();
    throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                               node.GetPath() + "/" + type + "/" + field, std::string("missing ") + field);
}

}  // namespace game

#endif

/*
 * Pairs a clip with the seconds it has played: Start fetches the clip and resets the time, Advance
 * adds to it and poses the nodes.
 */
#include "engine/animation/ClipPlayback.h"

#include <string>

#include "engine/animation/AnimationLibrary.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {

void ClipPlayback::Start(const Component& owner, std::string_view clipName) {
    played = 0.0F;
    // Cleared first, so a start without a library does not leave the former clip playing.
    clip = nullptr;
    AnimationLibrary* library = owner.GetWorld().GetServices().animations;
    if (library == nullptr) {
        NS_LOG_ERROR("no animation library is set up to play '", clipName, "'");
        return;
    }
    clip = library->Get(clipName, "'" + owner.GetNode().GetName() + "'");
}

void ClipPlayback::Advance(float dt, Node& root) {
    if (clip == nullptr) {
        return;
    }
    played += dt;
    clip->Sample(clip->ClipTime(played), root);
}

}  // namespace engine

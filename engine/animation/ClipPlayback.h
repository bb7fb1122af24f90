#ifndef ENGINE_ANIMATION_CLIPPLAYBACK_H
#define ENGINE_ANIMATION_CLIPPLAYBACK_H

#include <memory>
#include <string_view>

#include "engine/animation/AnimationClip.h"

namespace engine {

class Component;

// One clip being played on a node: how long it has played, and putting its pose on the node.
struct ClipPlayback {
    std::shared_ptr<const AnimationClip> clip;
    float played = 0.0F;

    // The named clip from the world's animation library, from its start; a missing one plays nothing.
    void Start(const Component& owner, std::string_view clipName);
    bool IsSet() const { return clip != nullptr; }
    // Whether a clip that does not loop has played to its end.
    bool IsOver() const { return clip != nullptr && !clip->loop && played >= clip->length; }
    // Plays `dt` seconds on and puts the pose on `root`.
    void Advance(float dt, Node& root);
};

}  // namespace engine

#endif

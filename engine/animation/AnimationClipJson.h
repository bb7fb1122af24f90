#ifndef ENGINE_ANIMATION_ANIMATIONCLIPJSON_H
#define ENGINE_ANIMATION_ANIMATIONCLIPJSON_H

#include <nlohmann/json.hpp>
#include <string>

#include "engine/animation/AnimationClip.h"

namespace engine {

// Reads a clip from its content file's JSON; throws ContentError naming `file` and the JSON place of
// the first fault. Engine-only: the game has no JSON library, and meets the clips through their players.
AnimationClip ParseAnimationClip(const nlohmann::json& json, const std::string& name,
                                 const std::string& file);

}  // namespace engine

#endif

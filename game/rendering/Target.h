#ifndef GAME_RENDERING_TARGET_H
#define GAME_RENDERING_TARGET_H

#include <optional>
#include <string_view>

namespace game {

// Where a blit pass reads from or writes to.
enum class Target {
    CameraColor = 0,          // the camera's colour target
    TextureID = 1,            // a global texture named by a shader property name
    RenderTextureObject = 2,  // a render texture given directly
    None = 3,                 // as a source: nothing; the material blends over the destination as it is
};

// The enumerator named as in content ("CameraColor", "TextureID", "RenderTextureObject", "None").
std::optional<Target> ParseTarget(std::string_view name);
// The same for where a pass draws: every target but None (a pass must draw somewhere).
std::optional<Target> ParseDestination(std::string_view name);

}  // namespace game

#endif

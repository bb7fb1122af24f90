/*
 * Maps target names from content to enumerators by exact, case-sensitive comparison. An unknown
 * name gives nullopt, and so does "None" as a destination, so callers of ParseDestination can't
 * tell the two apart.
 */
#include "game/rendering/Target.h"

namespace game {

std::optional<Target> ParseTarget(std::string_view name) {
    if (name == "CameraColor") {
        return Target::CameraColor;
    }
    if (name == "TextureID") {
        return Target::TextureID;
    }
    if (name == "RenderTextureObject") {
        return Target::RenderTextureObject;
    }
    if (name == "None") {
        return Target::None;
    }
    return std::nullopt;
}

std::optional<Target> ParseDestination(std::string_view name) {
    if (name == "None") {
        return std::nullopt;
    }
    return ParseTarget(name);
}

}  // namespace game

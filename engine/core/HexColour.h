#ifndef ENGINE_CORE_HEXCOLOUR_H
#define ENGINE_CORE_HEXCOLOUR_H

#include <glm/vec4.hpp>
#include <optional>
#include <string_view>

namespace engine {

// "#RRGGBB" or "#RRGGBBAA" (hex digits of either case) as red, green, blue and alpha from 0 to 1; alpha
// is 1 when the text leaves it out. nullopt for anything else. Content, materials, rich text and the
// icon recipes all write colours this way.
std::optional<glm::vec4> ParseHexColour(std::string_view text);

}  // namespace engine

#endif

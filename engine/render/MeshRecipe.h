#ifndef ENGINE_RENDER_MESHRECIPE_H
#define ENGINE_RENDER_MESHRECIPE_H

#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

// A mesh put together from shapes, as content/meshes/<name>.json describes it, so that a prop of many
// parts is one mesh and one draw:
//   {"parts": [{"shape": "bevelbox", "size": [0.4, 0.3, 0.2], "bevel": 0.02, "position": [0, 0.15, 0],
//               "rotation": [0, 90, 0], "scale": [1, 1, 1], "color": "#C62828",
//               "repeat": [6, 1, 2], "step": [0.07, 0, 0.08], "colors": ["#C62828", "#2E7D32"]}, ...]}
// Shapes and what sizes them (Primitives.h):
//   "box"       size [x, y, z] (default 1 each)
//   "bevelbox"  size, bevel (default 0.1 of the smallest side)
//   "cylinder"  radius (0.5), or radiusBottom and radiusTop; height (1); segments (24)
//   "sphere"    radius (0.5); segments around (16), half as many from pole to pole
//   "extrude"   outline [[x, y], ...] (required), depth (required)
// position, rotation (degrees, in the nodes' order) and scale place the part; "repeat" lays copies out in
// a grid "step" apart along each axis, and "colors" tints the copies in turn (else "color" tints them
// all). The colour multiplies the material's.
//
// A fault throws ContentError naming `file` and the JSON path of the value.
std::shared_ptr<Mesh> BuildMeshRecipe(std::string_view text, std::string name, const std::string& file);

}  // namespace engine

#endif

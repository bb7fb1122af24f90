#ifndef TOOLS_TEXGEN_SURFACERECIPE_H
#define TOOLS_TEXGEN_SURFACERECIPE_H

#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/common/RecipeError.h"

namespace texgen {

// A colour, each channel 0..1; alpha is how strongly a layer paints it.
using Colour = std::array<float, 4>;

// One step of a surface: a mask over the picture (1 where the layer is, 0 where it is not, soft in
// between) and what it does there: paints its colour, raises or lowers the height field, sets the
// roughness. Picture units: (0, 0) is the top left corner, (1, 1) the bottom right; the picture repeats,
// so every mask but the bands wraps around its edges.
struct Layer {
    enum class Kind { Tiles, Noise, Speckle, Scratches, Band };
    Kind kind = Kind::Noise;
    std::optional<Colour> colour;    // painted over the albedo where the mask is
    float height = 0.0F;             // added to the height field where the mask is (negative: a dent)
    std::optional<float> roughness;  // 0 glossy to 1 matte, where the mask is
    int seed = 0;

    // tiles: the mask is the joints between tiles.
    std::array<int, 2> count{4, 4};   // tiles across and down
    float gap = 0.03F;                // the joint's width, a share of a tile
    float offset = 0.0F;              // every other row shifted by this share of a tile (bricks)
    float vary = 0.0F;                // each tile's own brightness, plus or minus this share
    std::optional<Colour> alternate;  // every other tile painted this colour (a checkerboard)

    // noise: smooth value noise, summed over octaves, kept between low and high.
    std::array<int, 2> scale{4, 4};  // noise cells across and down at the first octave
    int octaves = 3;
    float low = 0.0F;   // the mask is 0 at or below this noise value ...
    float high = 1.0F;  // ... and 1 at or above this one

    // speckle: single texels.
    float density = 0.05F;  // share of texels painted

    // scratches: thin straight lines at random.
    int lines = 10;
    float length = 0.2F;  // share of the picture
    float width = 1.0F;   // texels

    // band: a horizontal strip (a skirting board, a stripe of paint).
    float from = 0.9F;  // its top, a share of the picture from the top
    float to = 1.0F;    // its bottom
    float soft = 0.0F;  // its edges fade over this share of the picture
};

// One surface: an albedo picture and a normal map made from its height field, with the roughness in the
// normal map's alpha.
struct Surface {
    std::string name;
    int size = 128;  // texels along each side, a power of two
    Colour colour{0.5F, 0.5F, 0.5F, 1.0F};
    float roughness = 0.8F;
    float bump = 2.0F;  // how steep a height step of 1 across one texel tilts the normal
    std::vector<Layer> layers;
};

// The normal map of surface "<name>" is the picture "<name>_normal".
inline constexpr const char* kNormalSuffix = "_normal";

struct SurfaceBook {
    std::vector<Surface> surfaces;
};

// A recipe that cannot be made (tools/common): Where() is the JSON path of the fault.
using RecipeError = recipes::RecipeError;

// Reads {"size": 128, "surfaces": {"<name>": {"size": 256, "color": "#RRGGBB", "roughness": 0.8,
// "bump": 2, "layers": [...]}}}. A layer is an object with a "type" ("tiles", "noise", "speckle",
// "scratches" or "band"), the common "color", "height", "roughness" and "seed", and its own keys (see
// Layer). Throws RecipeError for anything else: an unknown key, a value out of its range, a size that is
// not a power of two from 16 to 1024, a name that is not a plain file name.
SurfaceBook ParseSurfaces(const nlohmann::json& document);

}  // namespace texgen

#endif

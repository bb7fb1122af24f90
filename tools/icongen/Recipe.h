#ifndef TOOLS_ICONGEN_RECIPE_H
#define TOOLS_ICONGEN_RECIPE_H

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/common/RecipeError.h"

namespace icongen {

// A colour, each channel 0..1.
using Colour = std::array<float, 4>;

// One filled shape, in icon units: (0, 0) is the top left corner and (1, 1) the bottom right.
struct Shape {
    enum class Kind { Rect, Circle, Line, Noise };
    Kind kind = Kind::Rect;
    Colour colour{1.0F, 1.0F, 1.0F, 1.0F};
    std::array<float, 2> from{0.0F, 0.0F};  // rect: a corner; line: one end
    std::array<float, 2> to{1.0F, 1.0F};    // rect: the opposite corner; line: the other end
    std::array<float, 2> center{0.5F, 0.5F};
    float radius = 0.5F;    // circle
    float width = 0.05F;    // line, with round ends
    float corner = 0.0F;    // rect: the radius of its rounded corners
    float rotation = 0.0F;  // rect: degrees clockwise about its centre
    float grain = 0.02F;    // noise: the side of one speck
    float density = 0.5F;   // noise: the share of specks that are painted, 0 to 1
    int seed = 0;           // noise: which specks; the same seed paints the same ones
};

// One picture: its shapes, painted in order over a transparent ground.
struct Icon {
    std::string name;
    std::vector<Shape> shapes;
};

struct RecipeBook {
    int size = 64;        // pixels along each side
    int supersample = 4;  // samples per pixel along each axis, for smooth edges
    std::vector<Icon> icons;
};

// A recipe that cannot be made (tools/common): Where() is the JSON path of the fault.
using RecipeError = recipes::RecipeError;

// Reads {"size": 64, "supersample": 4, "icons": {"<name>": {"shapes": [...]}}}. A shape is
// {"type": "rect", "from": [x, y], "to": [x, y], "corner": r, "rotation": degrees},
// {"type": "circle", "center": [x, y], "radius": r}, {"type": "line", "from": [x, y], "to": [x, y],
// "width": w} or {"type": "noise", "from": [x, y], "to": [x, y], "grain": g, "density": d, "seed": n}
// (square specks scattered over the rectangle, like a bad signal's static), each with "color"
// ("#RRGGBB" or "#RRGGBBAA"). Throws RecipeError for anything else.
RecipeBook ParseRecipes(const nlohmann::json& document);

}  // namespace icongen

#endif

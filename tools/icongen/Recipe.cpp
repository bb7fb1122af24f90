/*
 * Turns the parsed JSON of an icon recipe into a RecipeBook, checking it on the way. ParseRecipes
 * reads the picture settings, then walks the icons and hands each entry of their "shapes" to
 * ParseShape, which reads values through Number, Point and ParseColour. The JSON path is built up
 * alongside as `where`, so that an error can name the exact value. The first fault throws
 * RecipeError and no partial book is returned.
 */
#include "tools/icongen/Recipe.h"

#include <set>

#include "engine/core/HexColour.h"

namespace icongen {
namespace {

using nlohmann::json;

float Number(const json& value, const std::string& where) {
    if (!value.is_number()) {
        throw RecipeError(where, "expected a number");
    }
    return value.get<float>();
}

std::array<float, 2> Point(const json& value, const std::string& where) {
    if (!value.is_array() || value.size() != 2) {
        throw RecipeError(where, "expected [x, y]");
    }
    return {Number(value[0], where + "/0"), Number(value[1], where + "/1")};
}

Colour ParseColour(const json& value, const std::string& where) {
    // A value that is not text takes the same way out as text that is no colour, so both get one
    // message.
    const auto colour = value.is_string() ? engine::ParseHexColour(value.get<std::string>()) : std::nullopt;
    if (!colour) {
        throw RecipeError(where, "a colour is \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    return {colour->r, colour->g, colour->b, colour->a};
}

// Refuses keys outside the given set, so a misspelt one is reported instead of leaving a default
// in place unnoticed.
void RejectUnknown(const json& object, const std::set<std::string>& known, const std::string& where) {
    for (const auto& [key, value] : object.items()) {
        if (known.count(key) == 0) {
            throw RecipeError(std::string(where).append("/").append(key), "unknown key '" + key + "'");
        }
    }
}

Shape ParseShape(const json& object, const std::string& where) {
    // The order of these tests matters: looking up a missing key with [] on a const JSON object is
    // undefined, so contains() has to come first.
    if (!object.is_object() || !object.contains("type") || !object["type"].is_string()) {
        throw RecipeError(where, "a shape is an object with a \"type\"");
    }
    // Starts from the defaults in Shape; a key the recipe leaves out keeps its default.
    Shape shape;
    const std::string type = object["type"].get<std::string>();
    if (type == "rect") {
        shape.kind = Shape::Kind::Rect;
        // Each kind lists its own keys, so a "radius" on a rect is refused here. That is why the
        // reading below can be shared by the kinds without asking which one it has. A new key
        // needs adding both to its kind's list and to the reading.
        RejectUnknown(object, {"type", "color", "from", "to", "corner", "rotation"}, where);
    } else if (type == "circle") {
        shape.kind = Shape::Kind::Circle;
        RejectUnknown(object, {"type", "color", "center", "radius"}, where);
    } else if (type == "line") {
        shape.kind = Shape::Kind::Line;
        RejectUnknown(object, {"type", "color", "from", "to", "width"}, where);
    } else if (type == "noise") {
        shape.kind = Shape::Kind::Noise;
        RejectUnknown(object, {"type", "color", "from", "to", "grain", "density", "seed"}, where);
    } else {
        throw RecipeError(where + "/type", "unknown shape '" + type + "'");
    }
    if (object.contains("color")) {
        shape.colour = ParseColour(object["color"], where + "/color");
    }
    if (object.contains("from")) {
        shape.from = Point(object["from"], where + "/from");
    }
    if (object.contains("to")) {
        shape.to = Point(object["to"], where + "/to");
    }
    if (object.contains("center")) {
        shape.center = Point(object["center"], where + "/center");
    }
    if (object.contains("radius")) {
        shape.radius = Number(object["radius"], where + "/radius");
    }
    if (object.contains("width")) {
        shape.width = Number(object["width"], where + "/width");
    }
    if (object.contains("corner")) {
        shape.corner = Number(object["corner"], where + "/corner");
    }
    if (object.contains("rotation")) {
        shape.rotation = Number(object["rotation"], where + "/rotation");
    }
    if (object.contains("grain")) {
        // The lower limit also keeps zero out, which matters because Inside divides by the grain.
        shape.grain = Number(object["grain"], where + "/grain");
        // A speck smaller than a thousandth of the picture is finer than any pixel we paint.
        if (shape.grain < 0.001F || shape.grain > 1.0F) {
            throw RecipeError(where + "/grain", "a grain is 0.001 to 1");
        }
    }
    if (object.contains("density")) {
        shape.density = Number(object["density"], where + "/density");
        if (shape.density < 0.0F || shape.density > 1.0F) {
            throw RecipeError(where + "/density", "a density is 0 to 1");
        }
    }
    if (object.contains("seed")) {
        if (!object["seed"].is_number_integer()) {
            throw RecipeError(where + "/seed", "expected an integer");
        }
        // Keeps the low 31 bits, so a wide or negative seed still fits a non-negative int: -1
        // becomes 2147483647, and 2147483648 becomes 0.
        shape.seed = static_cast<int>(object["seed"].get<std::int64_t>() & 0x7FFFFFFF);
    }
    return shape;
}

}  // namespace

RecipeBook ParseRecipes(const json& document) {
    if (!document.is_object()) {
        throw RecipeError("", "the recipes are one object");
    }
    RejectUnknown(document, {"size", "supersample", "icons"}, "");
    RecipeBook book;
    if (document.contains("size")) {
        // A fraction is cut off before the range check: 64.9 paints 64 pixels, while 0.5 becomes 0
        // and is refused.
        book.size = static_cast<int>(Number(document["size"], "/size"));
    }
    if (document.contains("supersample")) {
        book.supersample = static_cast<int>(Number(document["supersample"], "/supersample"));
    }
    // Canvas does not check its arguments, so these limits protect it: they rule out a division by
    // zero and keep size * size, at most 1048576, well inside an int.
    if (book.size < 1 || book.size > 1024 || book.supersample < 1 || book.supersample > 16) {
        throw RecipeError("", "size must be 1 to 1024 and supersample 1 to 16");
    }
    if (!document.contains("icons") || !document["icons"].is_object()) {
        throw RecipeError("/icons", "expected an object of icons by name");
    }
    // nlohmann::json keeps object keys sorted, so icons come out by name, not in the order
    // written. Shapes are in an array and keep their order, which the painting relies on.
    for (const auto& [name, recipe] : document["icons"].items()) {
        const std::string where = "/icons/" + name;
        // The name becomes a file name in the output folder, so separators and dots are refused:
        // "a/b" or ".." would point elsewhere.
        const bool plainName = !name.empty() && name.find_first_of("/\\.") == std::string::npos;
        if (!plainName) {
            throw RecipeError(where, "an icon name is a plain file name");
        }
        if (!recipe.is_object() || !recipe.contains("shapes") || !recipe["shapes"].is_array()) {
            throw RecipeError(where, "an icon is an object with a \"shapes\" array");
        }
        RejectUnknown(recipe, {"shapes"}, where);
        Icon icon;
        icon.name = name;
        // An empty list is accepted and makes a fully transparent picture.
        for (std::size_t i = 0; i < recipe["shapes"].size(); ++i) {
            icon.shapes.push_back(ParseShape(recipe["shapes"][i], where + "/shapes/" + std::to_string(i)));
        }
        book.icons.push_back(std::move(icon));
    }
    return book;
}

}  // namespace icongen

/*
 * Turns the JSON recipes into a checked SurfaceBook, stopping at the first fault with a
 * RecipeError that carries its JSON path. ParseSurfaces reads the default size and hands each
 * named entry to ParseSurface, which passes its layers to ParseLayer and on to ReadOwnKeys. Each
 * level wraps its object in a Fields, takes the keys it knows and then calls RejectTheRest, so a
 * new key must be taken before that call. The ranges enforced here are what the painter's
 * divisions and array sizes rely on.
 */
#include "tools/texgen/SurfaceRecipe.h"

#include <cstdint>
#include <map>
#include <set>

#include "engine/core/HexColour.h"

namespace texgen {
namespace {

using nlohmann::json;

// The reader of one JSON object: each key is taken at most once, with its place for the message, and
// keys nobody took are faults (a misspelt key would otherwise change nothing without a word).
class Fields {
public:
    // Keeps a reference to the object, not a copy, so the JSON must outlive the reader.
    Fields(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

    // Looks without marking the key as read; a key that is found must still be taken, or
    // RejectTheRest will refuse it.
    bool Has(const char* key) const { return object_.contains(key); }
    std::string At(const char* key) const { return where_ + "/" + key; }

    // The limits are inclusive and apply to a value in the recipe. The fallback is returned
    // unchecked, so callers must pass one that fits.
    float Number(const char* key, float fallback, float min, float max) {
        if (!Take(key)) {
            return fallback;
        }
        // Indexing a const object needs the key to exist, so Take has to come first here and in
        // the readers below.
        const json& value = object_[key];
        if (!value.is_number()) {
            throw RecipeError(At(key), "expected a number");
        }
        const double number = value.get<double>();
        if (number < min || number > max) {
            throw RecipeError(At(key), "must be " + Text(min) + " to " + Text(max));
        }
        return static_cast<float>(number);
    }

    // A number written with a fraction is refused even when it is whole, such as 4.0.
    int Integer(const char* key, int fallback, int min, int max) {
        if (!Take(key)) {
            return fallback;
        }
        const json& value = object_[key];
        if (!value.is_number_integer()) {
            throw RecipeError(At(key), "expected a whole number");
        }
        // The range is checked in 64 bits before narrowing, so a large number such as 4294967297
        // is refused rather than turning into 1.
        const std::int64_t number = value.get<std::int64_t>();
        if (number < min || number > max) {
            throw RecipeError(At(key), "must be " + std::to_string(min) + " to " + std::to_string(max));
        }
        return static_cast<int>(number);
    }

    std::array<int, 2> Pair(const char* key, std::array<int, 2> fallback, int min, int max) {
        if (!Take(key)) {
            return fallback;
        }
        const json& value = object_[key];
        const bool pair = value.is_array() && value.size() == 2 && value[0].is_number_integer() &&
                          value[1].is_number_integer();
        if (!pair) {
            throw RecipeError(At(key), "expected [across, down], two whole numbers");
        }
        std::array<int, 2> result{};
        for (std::size_t i = 0; i < 2; ++i) {
            const std::int64_t number = value[i].get<std::int64_t>();
            if (number < min || number > max) {
                // The fault names the element: a bad second number in "count" is reported at
                // ".../count/1".
                throw RecipeError(At(key) + "/" + std::to_string(i),
                                  "must be " + std::to_string(min) + " to " + std::to_string(max));
            }
            result[i] = static_cast<int>(number);
        }
        return result;
    }

    // An absent key gives no colour, which callers treat as "leave as it is". A value that is not
    // a string and a string that does not parse give the same fault.
    std::optional<texgen::Colour> Paint(const char* key) {
        if (!Take(key)) {
            return std::nullopt;
        }
        const json& value = object_[key];
        const auto colour =
            value.is_string() ? engine::ParseHexColour(value.get<std::string>()) : std::nullopt;
        if (!colour) {
            throw RecipeError(At(key), "a colour is \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        return texgen::Colour{colour->r, colour->g, colour->b, colour->a};
    }

    // Marks the key as read; true when it is there.
    bool Take(const char* key) {
        // Absent keys are marked as well, which does no harm, since RejectTheRest walks just the
        // keys the object has.
        taken_.insert(key);
        return object_.contains(key);
    }

    // Call it last, after the optional keys have been asked for too, because a key not yet taken
    // counts as unknown.
    void RejectTheRest() const {
        for (const auto& [key, value] : object_.items()) {
            if (taken_.count(key) == 0) {
                throw RecipeError(where_ + "/" + key, "unknown key '" + key + "'");
            }
        }
    }

private:
    // std::to_string writes six decimals, so 0.250000 is cut to 0.25. For 64.000000 the trimming
    // stops at the point, which is then removed to leave 64.
    static std::string Text(float number) {
        std::string text = std::to_string(number);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') {
            text.pop_back();
        }
        return text;
    }

    const json& object_;
    std::string where_;
    std::set<std::string, std::less<>> taken_;
};

// Built on the first call and shared after that. A new kind needs an entry here, a case in
// ReadOwnKeys and one in the painter's Mask.
const std::map<std::string, Layer::Kind, std::less<>>& LayerKinds() {
    static const std::map<std::string, Layer::Kind, std::less<>> kinds{{"tiles", Layer::Kind::Tiles},
                                                                       {"noise", Layer::Kind::Noise},
                                                                       {"speckle", Layer::Kind::Speckle},
                                                                       {"scratches", Layer::Kind::Scratches},
                                                                       {"band", Layer::Kind::Band}};
    return kinds;
}

// Takes just the keys of the layer's own kind, so "density" on a noise layer ends up as an unknown
// key. Keys left out keep the defaults already in the layer.
void ReadOwnKeys(Fields& fields, Layer& layer) {
    switch (layer.kind) {
        case Layer::Kind::Tiles:
            // A count of at least 1 each way matters, as the painter divides the picture's size by
            // it.
            layer.count = fields.Pair("count", layer.count, 1, 64);
            layer.gap = fields.Number("gap", layer.gap, 0.0F, 0.5F);
            layer.offset = fields.Number("offset", layer.offset, 0.0F, 1.0F);
            layer.vary = fields.Number("vary", layer.vary, 0.0F, 1.0F);
            layer.alternate = fields.Paint("alternate");
            // The picture repeats: a checkerboard needs an even count each way, and shifted rows an even
            // count of rows, or the edges would not meet.
            if (layer.alternate && (layer.count[0] % 2 != 0 || layer.count[1] % 2 != 0)) {
                throw RecipeError(fields.At("alternate"),
                                  "alternating tiles need an even \"count\" each way");
            }
            if (layer.offset > 0.0F && layer.count[1] % 2 != 0) {
                throw RecipeError(fields.At("offset"), "shifted rows need an even count of rows");
            }
            break;
        case Layer::Kind::Noise:
            layer.scale = fields.Pair("scale", layer.scale, 1, 256);
            // The painter divides by the sum of the octave weights, so there must be at least one.
            // Eight octaves on the largest scale make 256 * 128 = 32768 cells, well within an int.
            layer.octaves = fields.Integer("octaves", layer.octaves, 1, 8);
            layer.low = fields.Number("low", layer.low, 0.0F, 1.0F);
            layer.high = fields.Number("high", layer.high, 0.0F, 1.0F);
            // Compared once both are read, so a lone "low" or "high" is also held against the
            // other's default. Equal values are refused because the painter divides by their
            // difference.
            if (layer.high <= layer.low) {
                throw RecipeError(fields.At("high"), "must be above \"low\"");
            }
            break;
        case Layer::Kind::Speckle:
            layer.density = fields.Number("density", layer.density, 0.0F, 1.0F);
            break;
        case Layer::Kind::Scratches:
            layer.lines = fields.Integer("lines", layer.lines, 0, 10000);
            layer.length = fields.Number("length", layer.length, 0.0F, 1.0F);
            layer.width = fields.Number("width", layer.width, 0.25F, 16.0F);
            break;
        case Layer::Kind::Band:
            layer.from = fields.Number("from", layer.from, 0.0F, 1.0F);
            layer.to = fields.Number("to", layer.to, 0.0F, 1.0F);
            layer.soft = fields.Number("soft", layer.soft, 0.0F, 0.5F);
            // Each end passes its own range check, so their order has to be checked separately:
            // from 0.6 with to 0.4 is refused here.
            if (layer.to <= layer.from) {
                throw RecipeError(fields.At("to"), "must be greater than \"from\"");
            }
            break;
    }
}

Layer ParseLayer(const json& object, const std::string& where) {
    // The order of the tests matters: the type is looked up only once the value is known to be an
    // object that has it.
    if (!object.is_object() || !object.contains("type") || !object["type"].is_string()) {
        throw RecipeError(where, "a layer is an object with a \"type\"");
    }
    const std::string type = object["type"].get<std::string>();
    const auto kind = LayerKinds().find(type);
    if (kind == LayerKinds().end()) {
        throw RecipeError(where + "/type", "unknown layer '" + type + "'");
    }
    Fields fields(object, where);
    // The type was read straight from the object above, so it is marked here to keep RejectTheRest
    // from refusing it.
    fields.Take("type");
    Layer layer;
    layer.kind = kind->second;
    layer.colour = fields.Paint("color");
    layer.height = fields.Number("height", 0.0F, -1.0F, 1.0F);
    // An absent roughness has to stay empty, since the painter then leaves the surface's roughness
    // alone. A fallback of 0 would instead make the covered part fully smooth.
    if (fields.Has("roughness")) {
        layer.roughness = fields.Number("roughness", 0.0F, 0.0F, 1.0F);
    }
    layer.seed = fields.Integer("seed", 0, 0, 0x7FFFFFFF);
    ReadOwnKeys(fields, layer);
    fields.RejectTheRest();
    return layer;
}

// A key as a step of a JSON path ("~" and "/" escaped), so a name with a slash names its own place.
std::string PathStep(const std::string& key) {
    std::string step;
    for (const char c : key) {
        // Going character by character keeps the new tildes from being escaped again: "a/b"
        // becomes "a~1b" and "~/" becomes "~0~1".
        step += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
    }
    return step;
}

// A power of two has a single bit set, and subtracting 1 clears it: 64 & 63 is 0, while 96 & 95
// leaves 64.
bool PowerOfTwo(int size) {
    return size > 0 && (size & (size - 1)) == 0;
}

// Used for the whole book, with 128 as the fallback, and for a single surface, with the book's
// size. The range check comes first, so 8 is refused as out of range and 100 as no power of two.
int ReadSize(Fields& fields, int fallback) {
    const int size = fields.Integer("size", fallback, 16, 1024);
    if (!PowerOfTwo(size)) {
        throw RecipeError(fields.At("size"), "a size is a power of two (16, 32, ... 1024)");
    }
    return size;
}

Surface ParseSurface(const std::string& name, const json& recipe, const std::string& where, int size) {
    // Dots are refused as well as slashes, so "wall.png" is not a valid name, and neither is "..".
    const bool plainName = !name.empty() && name.find_first_of("/\\.") == std::string::npos;
    if (!plainName) {
        throw RecipeError(where, "a surface name is a plain file name");
    }
    // The suffix is kept for normal maps, so that a surface's own name cannot be taken for one.
    if (name.ends_with(kNormalSuffix)) {
        throw RecipeError(where,
                          std::string("names ending in \"") + kNormalSuffix + "\" are the normal maps'");
    }
    if (!recipe.is_object()) {
        throw RecipeError(where, "a surface is an object");
    }
    Fields fields(recipe, where);
    Surface surface;
    surface.name = name;
    surface.size = ReadSize(fields, size);
    // Without a colour the surface keeps its default.
    if (const auto colour = fields.Paint("color")) {
        surface.colour = *colour;
    }
    surface.roughness = fields.Number("roughness", surface.roughness, 0.0F, 1.0F);
    surface.bump = fields.Number("bump", surface.bump, 0.0F, 64.0F);
    // A surface without layers is allowed and stays plain.
    if (fields.Take("layers")) {
        const json& layers = recipe["layers"];
        if (!layers.is_array()) {
            throw RecipeError(where + "/layers", "expected an array of layers");
        }
        // The array's order is kept, because later layers are painted over earlier ones. The index
        // goes into the path, so a fault in the third layer is reported under "/layers/2".
        for (std::size_t i = 0; i < layers.size(); ++i) {
            surface.layers.push_back(ParseLayer(layers[i], where + "/layers/" + std::to_string(i)));
        }
    }
    fields.RejectTheRest();
    return surface;
}

}  // namespace

SurfaceBook ParseSurfaces(const json& document) {
    if (!document.is_object()) {
        throw RecipeError("", "the recipes are one object");
    }
    Fields fields(document, "");
    const int size = ReadSize(fields, 128);
    // Take also tells whether the key is there, so the lookup after it is not reached for a
    // missing one.
    if (!fields.Take("surfaces") || !document["surfaces"].is_object()) {
        throw RecipeError("/surfaces", "expected an object of surfaces by name");
    }
    // Faults at the top level are reported before those within a surface.
    fields.RejectTheRest();
    SurfaceBook book;
    // nlohmann::json keeps an object's keys sorted, so the surfaces come out by name and not in
    // the order they were written.
    for (const auto& [name, recipe] : document["surfaces"].items()) {
        book.surfaces.push_back(ParseSurface(name, recipe, "/surfaces/" + PathStep(name), size));
    }
    return book;
}

}  // namespace texgen

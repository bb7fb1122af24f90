/*
 * Builds one mesh from a JSON recipe: a list of parts, each a basic shape that is sized, posed,
 * tinted and repeated. BuildMeshRecipe parses the text and hands each entry to AddPart, which
 * builds the shape once at the origin and appends a transformed copy per repeat to a shared
 * MeshBuilder. The readers carry an At, so a fault is thrown as a ContentError naming the file and
 * the key. The first fault ends the build, and no partial mesh comes back.
 */
#include "engine/render/MeshRecipe.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "engine/content/ContentError.h"
#include "engine/core/HexColour.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Smoothing.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Copies of one part, at most: a recipe is a prop, and a typo in "repeat" should not build millions.
constexpr long kMaxCopies = 4096;
// Vertices of one mesh, at most (16 MB of them): the store's stocked shelf has about 11,000.
constexpr std::size_t kMaxVertices = 262144;

// The place in the recipe being read. Each `/` returns a longer path and leaves the original
// alone: root / "parts" / 2 / "size" gives "/parts/2/size". `file` is a reference, so the string
// given to BuildMeshRecipe must outlive each At made from it.
struct At {
    const std::string& file;
    std::string path;

    At operator/(std::string_view key) const { return {file, path + "/" + std::string(key)}; }
    At operator/(std::size_t index) const { return *this / std::to_string(index); }
    // Being noreturn, it lets ReadColour end in a failure without a return, and lets callers use a
    // value straight after its check.
    [[noreturn]] void Fail(const std::string& fault) const { throw ContentError(file, path, fault); }
    [[noreturn]] void Expected(const std::string& expected, const Json& value) const {
        Fail("expected " + expected + ", got " + JsonReader::KindName(value));
    }
};

float ReadFloat(const Json& value, const At& at) {
    if (!value.is_number()) {
        at.Expected("a number", value);
    }
    const double number = value.get<double>();
    // Tested as a double, before narrowing, so 1e300 is refused instead of turning into an
    // infinite float. Exactly 1e6 still passes.
    if (!std::isfinite(number) || std::abs(number) > 1e6) {
        at.Fail("the number " + value.dump() + " is out of range");
    }
    return static_cast<float>(number);
}

int ReadCount(const Json& value, const At& at) {
    // The test is on how the number is written: 3 passes, 3.0 is a floating-point value and fails.
    if (!value.is_number_integer()) {
        at.Expected("a whole number", value);
    }
    const auto number = value.get<std::int64_t>();
    if (number < 1 || number > kMaxCopies) {
        at.Fail("the number " + value.dump() + " must be from 1 to " + std::to_string(kMaxCopies));
    }
    return static_cast<int>(number);
}

glm::vec3 ReadVec3(const Json& value, const At& at) {
    if (!value.is_array() || value.size() != 3) {
        at.Expected("an array of 3 numbers", value);
    }
    // Braces evaluate left to right, so the first bad number is the one reported.
    return {ReadFloat(value[0], at / 0U), ReadFloat(value[1], at / 1U), ReadFloat(value[2], at / 2U)};
}

glm::vec4 ReadColour(const Json& value, const At& at) {
    if (!value.is_string()) {
        at.Expected("a colour (\"#RRGGBB\" or \"#RRGGBBAA\")", value);
    }
    if (auto colour = ParseHexColour(value.get<std::string>())) {
        return *colour;
    }
    at.Fail("the colour " + value.dump() + " is not \"#RRGGBB\" or \"#RRGGBBAA\"");
}

// Null means the key is absent. A key written with a JSON null is found, and the readers then
// refuse it as the wrong kind. The pointer is into `object` and lasts only as long as it does.
const Json* Find(const Json& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

float FloatOr(const Json& part, const char* key, float fallback, const At& at) {
    const Json* value = Find(part, key);
    return value == nullptr ? fallback : ReadFloat(*value, at / key);
}

// What places, copies and tints any part, whatever its shape.
constexpr const char* kPlacing[] = {"position", "rotation", "scale", "color", "colors", "repeat", "step"};

// Keys beyond `own` (and, for a part, the placing ones) are typos: refused, not ignored.
void RejectUnknownKeys(const Json& object, std::initializer_list<const char*> own, const At& at,
                       bool part = true) {
    // Keys that belong to another shape count as unknown too: a box with a "radius" fails at
    // "radius".
    for (const auto& [key, value] : object.items()) {
        bool found = false;
        for (const char* name : own) {
            found = found || key == name;
        }
        for (const char* name : kPlacing) {
            found = found || (part && key == name);
        }
        if (!found) {
            (at / key).Fail("unknown key '" + key + "'");
        }
    }
}

// Checks only that these are pairs of numbers, so an empty list gets through here. Whether the
// points make a usable outline is left to BuildExtrusion, whose complaint BuildShape reports at
// the same key.
std::vector<glm::vec2> ReadOutline(const Json& part, const At& at) {
    const Json* value = Find(part, "outline");
    if (value == nullptr) {
        at.Fail("an extruded part needs an \"outline\" ([[x, y], ...])");
    }
    if (!value->is_array()) {
        (at / "outline").Expected("an array of [x, y] points", *value);
    }
    std::vector<glm::vec2> points;
    for (std::size_t i = 0; i < value->size(); ++i) {
        const Json& point = (*value)[i];
        const At here = at / "outline" / i;
        if (!point.is_array() || point.size() != 2) {
            here.Expected("an [x, y] point", point);
        }
        points.emplace_back(ReadFloat(point[0], here / 0U), ReadFloat(point[1], here / 1U));
    }
    return points;
}

// A number of the part that must be above 0 (or, with `zeroAllowed`, 0 or more).
float Size(const Json& part, const char* key, float fallback, const At& at, bool zeroAllowed = false) {
    // The fallback goes through the same test, and the message reads part[key], which must exist
    // in a const Json. A caller's fallback must therefore pass the test itself.
    const float value = FloatOr(part, key, fallback, at);
    if (value < 0.0F || (value == 0.0F && !zeroAllowed)) {
        (at / key).Fail(std::string("must be ") + (zeroAllowed ? "0 or more" : "above 0") + ", not " +
                        part[key].dump());
    }
    return value;
}

int Segments(const Json& part, int fallback, int least, const At& at) {
    const Json* value = Find(part, "segments");
    if (value == nullptr) {
        return fallback;
    }
    // ReadCount allows up to kMaxCopies, so the tighter limit of 256 is applied here. `least`
    // comes from the shape: 3 for a cylinder, 4 for a sphere.
    const int segments = ReadCount(*value, at / "segments");
    if (segments < least || segments > 256) {
        (at / "segments").Fail("must be from " + std::to_string(least) + " to 256, not " + value->dump());
    }
    return segments;
}

glm::vec3 BoxSize(const Json& part, const At& at) {
    if (Find(part, "size") == nullptr) {
        return glm::vec3(1.0F);
    }
    const glm::vec3 size = ReadVec3(part["size"], at / "size");
    // One axis at a time, so the error can name it: [1, 0, 2] fails at "size/1".
    for (std::size_t i = 0; i < 3; ++i) {
        if (!(size[static_cast<glm::length_t>(i)] > 0.0F)) {
            (at / "size" / i).Fail("must be above 0, not " + part["size"][i].dump());
        }
    }
    return size;
}

// The part's shape at the origin, sized as it says. What the builders refuse beyond single numbers (a
// bevel too deep for the box, an outline that crosses itself) is reported at the key it comes from.
MeshBuilder BuildShape(const Json& part, const At& at) {
    const Json* shapeValue = Find(part, "shape");
    if (shapeValue == nullptr || !shapeValue->is_string()) {
        (at / "shape").Fail("a part needs a \"shape\" (box, bevelbox, cylinder, sphere or extrude)");
    }
    const std::string shape = shapeValue->get<std::string>();
    MeshBuilder b;
    // The shape builders know nothing of files or keys; this wrapper adds both to their
    // std::invalid_argument. Other exceptions pass through unchanged.
    auto build = [&](const char* key, auto&& make) {
        try {
            make();
        } catch (const std::invalid_argument& error) {
            (at / key).Fail(error.what());
        }
    };
    if (shape == "box") {
        RejectUnknownKeys(part, {"shape", "size"}, at);
        const glm::vec3 size = BoxSize(part, at);
        build("size", [&] { BuildBox(b, size); });
    } else if (shape == "bevelbox") {
        RejectUnknownKeys(part, {"shape", "size", "bevel"}, at);
        const glm::vec3 size = BoxSize(part, at);
        // The default is a tenth of the shortest side: a box of [1, 0.5, 2] gets 0.05. An explicit
        // 0 is allowed.
        const float bevel = Size(part, "bevel", std::min({size.x, size.y, size.z}) * 0.1F, at, true);
        build("bevel", [&] { BuildBevelBox(b, size, bevel); });
    } else if (shape == "cylinder") {
        RejectUnknownKeys(part, {"shape", "radius", "radiusBottom", "radiusTop", "height", "segments"}, at);
        const float radius = Size(part, "radius", 0.5F, at);
        // Both ends fall back to "radius", and either may be 0: "radiusTop" 0 alone gives a cone
        // with a base of 0.5. "radius" itself must be above 0 even when both ends are given.
        const float bottom = Size(part, "radiusBottom", radius, at, true);
        const float top = Size(part, "radiusTop", radius, at, true);
        const float height = Size(part, "height", 1.0F, at);
        const int segments = Segments(part, 24, 3, at);
        build("radiusTop", [&] { BuildCylinder(b, bottom, top, height, segments); });
    } else if (shape == "sphere") {
        RejectUnknownKeys(part, {"shape", "radius", "segments"}, at);
        const float radius = Size(part, "radius", 0.5F, at);
        const int segments = Segments(part, 16, 4, at);
        // The last argument is half the segments, rounded down: 16 gives 8, and the least allowed,
        // 4, gives 2.
        build("radius", [&] { BuildSphere(b, radius, segments, segments / 2); });
    } else if (shape == "extrude") {
        RejectUnknownKeys(part, {"shape", "outline", "depth"}, at);
        const std::vector<glm::vec2> outline = ReadOutline(part, at);
        // Depth has no default. The check must come before Size, whose fallback of 0 would fail
        // its own test and then read the absent key for the message.
        if (Find(part, "depth") == nullptr) {
            at.Fail("an extruded part needs a \"depth\"");
        }
        const float depth = Size(part, "depth", 0.0F, at);
        build("outline", [&] { BuildExtrusion(b, outline, depth); });
    } else {
        (at / "shape").Fail("unknown shape '" + shape + "' (box, bevelbox, cylinder, sphere or extrude)");
    }
    return b;
}

glm::ivec3 ReadRepeat(const Json& part, const At& at) {
    const Json* value = Find(part, "repeat");
    if (value == nullptr) {
        return glm::ivec3(1);
    }
    if (!value->is_array() || value->size() != 3) {
        (at / "repeat").Expected("an array of 3 whole numbers", *value);
    }
    const glm::ivec3 repeat(ReadCount((*value)[0], at / "repeat" / 0U),
                            ReadCount((*value)[1], at / "repeat" / 1U),
                            ReadCount((*value)[2], at / "repeat" / 2U));
    // Axes that pass one by one can still be too many together: [100, 100, 1] asks for 10000
    // copies, past 4096.
    if (static_cast<long>(repeat.x) * repeat.y * repeat.z > kMaxCopies) {
        (at / "repeat").Fail("more than " + std::to_string(kMaxCopies) + " copies");
    }
    return repeat;
}

// With both keys present "colors" wins and "color" is not read. The result always holds at least
// one tint, which AddPart needs for its modulo.
std::vector<glm::vec4> ReadTints(const Json& part, const At& at) {
    if (const Json* list = Find(part, "colors")) {
        if (!list->is_array() || list->empty()) {
            (at / "colors").Expected("a non-empty array of colours", *list);
        }
        std::vector<glm::vec4> tints;
        for (std::size_t i = 0; i < list->size(); ++i) {
            tints.push_back(ReadColour((*list)[i], at / "colors" / i));
        }
        return tints;
    }
    if (const Json* colour = Find(part, "color")) {
        return {ReadColour(*colour, at / "color")};
    }
    return {glm::vec4(1.0F)};
}

void AddPart(MeshBuilder& mesh, const Json& part, const At& at) {
    if (!part.is_object()) {
        at.Expected("a part object", part);
    }
    // Comes first because it also rejects unknown keys, so a misspelt "position" is reported
    // rather than taken as absent. The rest is read before the mesh is touched.
    const MeshBuilder shape = BuildShape(part, at);
    const glm::vec3 position =
        Find(part, "position") != nullptr ? ReadVec3(part["position"], at / "position") : glm::vec3(0.0F);
    const glm::vec3 rotation =
        Find(part, "rotation") != nullptr ? ReadVec3(part["rotation"], at / "rotation") : glm::vec3(0.0F);
    const glm::vec3 scale =
        Find(part, "scale") != nullptr ? ReadVec3(part["scale"], at / "scale") : glm::vec3(1.0F);
    // Append inverts this scale for the normals, which 0 would make impossible. Negative values
    // are allowed: they mirror the part, and Append turns the winding to match.
    if (scale.x == 0.0F || scale.y == 0.0F || scale.z == 0.0F) {
        (at / "scale").Fail("a scale of 0 flattens the part to nothing");
    }
    const glm::ivec3 repeat = ReadRepeat(part, at);
    const glm::vec3 step =
        Find(part, "step") != nullptr ? ReadVec3(part["step"], at / "step") : glm::vec3(0.0F);
    const std::vector<glm::vec4> tints = ReadTints(part, at);
    // Read right to left: the shape is scaled along its own axes first and then rotated. The other
    // order would skew a part with uneven scale.
    const glm::mat4 pose = glm::mat4_cast(FromEulerDegrees(rotation)) * glm::scale(glm::mat4(1.0F), scale);
    const auto copies = static_cast<std::size_t>(repeat.x) * static_cast<std::size_t>(repeat.y) *
                        static_cast<std::size_t>(repeat.z);
    // Counts all the copies before the first is appended, so an oversized part fails without
    // filling memory: 100 vertices times 4096 copies is 409600, past 262144. Vertices of earlier
    // parts count too.
    if (mesh.vertices.size() + shape.vertices.size() * copies > kMaxVertices) {
        at.Fail("the mesh grows past " + std::to_string(kMaxVertices) + " vertices here");
    }
    std::size_t copy = 0;
    // z runs fastest and x slowest, and the tints cycle in that order. With repeat [2, 1, 3] and
    // two colours, x = 0 takes tints 0, 1, 0 and x = 1 takes 1, 0, 1, so swapping the loops would
    // recolour existing meshes.
    for (int x = 0; x < repeat.x; ++x) {
        for (int y = 0; y < repeat.y; ++y) {
            for (int z = 0; z < repeat.z; ++z) {
                // The offset is applied after the pose, so steps follow the mesh's axes, neither
                // rotated nor scaled with the part. Position x 1 and step x 0.5 put the copies at
                // 1, 1.5, 2.
                const glm::vec3 offset = position + step * glm::vec3(x, y, z);
                mesh.Append(shape, glm::translate(glm::mat4(1.0F), offset) * pose,
                            tints[copy % tints.size()]);
                ++copy;
            }
        }
    }
}

}  // namespace

std::shared_ptr<Mesh> BuildMeshRecipe(std::string_view text, std::string name, const std::string& file) {
    JsonReader::Result read = JsonReader::Read(text);
    if (!read.error.empty()) {
        throw ContentError(file, "", "not valid JSON: " + read.error);
    }
    // These numbers come back in a list apart from `error`, so both need a look before the value
    // is used. Only the first is reported.
    if (!read.outOfRange.empty()) {
        throw ContentError(file, read.outOfRange.front().place,
                           "the number " + read.outOfRange.front().text + " is out of range");
    }
    const Json& recipe = read.value;
    const At root{file, ""};
    if (!recipe.is_object()) {
        root.Expected("an object with \"parts\"", recipe);
    }
    // With `part` false the placing keys are refused as well: a "scale" beside "parts" is an
    // error, not a scale for the whole mesh.
    RejectUnknownKeys(recipe, {"parts"}, root, false);
    const Json* parts = Find(recipe, "parts");
    if (parts == nullptr || !parts->is_array() || parts->empty()) {
        (root / "parts").Fail("a mesh needs a non-empty \"parts\" array");
    }
    MeshBuilder mesh;
    for (std::size_t i = 0; i < parts->size(); ++i) {
        AddPart(mesh, (*parts)[i], root / "parts" / i);
    }
    // Smooth normals are computed here over the whole mesh, so parts or copies that meet at a
    // point share one there.
    return mesh.Finish(std::move(name));
}

}  // namespace engine

/*
 * Turns names into shared render objects. A request by name first looks in the map for its kind;
 * on a miss the matching load function reads the content, and its result is stored only once the
 * load has returned, so one that throws leaves no entry under that name. Loads nest: a material
 * asks for its shader, a shader for its default textures, and what those inner requests cached
 * stays even if the outer load then fails. The JSON readers carry a Place that grows with each
 * step into the document, while a ResourceSite says who asked, so a fault can be pinned on the
 * right one of the two.
 */
#include "engine/render/RenderResources.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/content/ContentError.h"
#include "engine/core/HexColour.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/render/MeshRecipe.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDevice.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// Where in one resource file a value sits, for its faults.
struct Place {
    // Held by reference, so the string must outlive the Place and those made from it. The loaders
    // keep `file` as a local for as long as they read.
    const std::string& file;
    std::string path;

    // Each step makes a new Place and leaves this one as it was, so one Place can serve several
    // fields. From an empty path, / "passes" / 0 / "cull" gives "/passes/0/cull".
    Place operator/(std::string_view key) const { return {file, path + "/" + std::string(key)}; }
    Place operator/(std::size_t index) const { return *this / std::to_string(index); }
    // Never returns, which is why readers can end in a Fail or Expected call without a return
    // value of their own.
    [[noreturn]] void Fail(const std::string& fault) const { throw ContentError(file, path, fault); }
    [[noreturn]] void Expected(const std::string& expected, const Json& value) const {
        Fail("expected " + expected + ", got " + JsonReader::KindName(value));
    }
};

// A resource name stays a relative path inside its folder: no empty part, no "." or "..".
bool IsSafeName(std::string_view name) {
    // A leading slash would make the path absolute, and joining that to a folder with operator/
    // would drop the folder. A backslash is refused wherever it stands, because Windows takes it
    // as a separator that the split below does not look for.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos) {
        return false;
    }
    std::size_t start = 0;
    // Runs while start equals the size too, so that a trailing slash is seen: for "a/" the second
    // round starts at 2, finds an empty part and refuses the name. For "a/b" the last part ends at
    // 3, start becomes 4 and the loop stops.
    while (start <= name.size()) {
        const std::size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, slash - start);
        if (part.empty() || part == "." || part == "..") {
            return false;
        }
        start = slash + 1;
    }
    return true;
}

// Called before a name is joined to a folder. The fault goes to the site, since the bad text
// stands there and no file has been opened yet.
void RequireSafeName(std::string_view name, const char* kind, const ResourceSite& site) {
    if (!IsSafeName(name)) {
        throw ContentError(site.file, site.place,
                           std::string("'") + std::string(name) + "' is not a " + kind +
                               " name (a relative path without \".\" or \"..\" parts)");
    }
}

// The file's JSON object; a missing file is the fault of whoever named it.
Json ReadObject(const std::filesystem::path& path, const std::string& file, const ResourceSite& site,
                const std::string& missing) {
    // Two parties can be at fault: a file that cannot be read is blamed on the site that named it,
    // but once there is text, a fault in it is blamed on the file itself.
    const std::optional<std::string> text = ReadFile(path);
    if (!text) {
        throw ContentError(site.file, site.place, missing);
    }
    Json json;
    try {
        json = Json::parse(*text);
    } catch (const Json::exception& error) {
        throw ContentError(file, "", std::string("not valid JSON: ") + error.what());
    }
    if (!json.is_object()) {
        Place{file, ""}.Expected("an object", json);
    }
    return json;
}

// Makes a misspelt key an error where it would otherwise silently leave a default in place. The
// callers have already checked that `object` is a JSON object. The reported path ends in the
// unknown key itself.
void RejectUnknownKeys(const Json& object, std::initializer_list<const char*> known, const Place& at) {
    for (const auto& [key, value] : object.items()) {
        bool found = false;
        for (const char* name : known) {
            found = found || key == name;
        }
        if (!found) {
            (at / key).Fail("unknown key '" + key + "'");
        }
    }
}

// Takes whole numbers as well as fractions. `at` is the place of the value itself, unlike in
// ReadBool and ReadEnum, which get the place of the object around it.
float ReadFloat(const Json& value, const Place& at) {
    if (!value.is_number()) {
        at.Expected("a number", value);
    }
    // Read as a double first so the range can be checked before narrowing: 1e39 fits a double but
    // not a float, and converting it unchecked would be undefined.
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) {
        at.Fail("the number " + value.dump() + " is out of range");
    }
    return static_cast<float>(number);
}

// Goes by how the number is written: 2 is accepted, 2.0 is a floating-point value in JSON terms
// and is refused.
int ReadInt(const Json& value, const Place& at) {
    if (!value.is_number_integer()) {
        at.Expected("a whole number", value);
    }
    // The parser stores non-negative whole numbers as unsigned, so each kind is compared in its
    // own type. Read as signed, 18446744073709551615 would turn into -1 and pass; here it is above
    // 2147483647 and fails.
    const bool fits = value.is_number_unsigned()
                          ? value.get<std::uint64_t>() <= std::numeric_limits<int>::max()
                          : value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                                value.get<std::int64_t>() <= std::numeric_limits<int>::max();
    if (!fits) {
        at.Fail("the number " + value.dump() + " is out of range");
    }
    return value.get<int>();
}

// `at` is the place of the object, and the key is added only for a fault. The fallback stands in
// for an absent key alone: a null or a 0 is a fault.
bool ReadBool(const Json& object, const char* key, bool fallback, const Place& at) {
    auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    if (!found->is_boolean()) {
        (at / key).Expected("true or false", *found);
    }
    return found->get<bool>();
}

// `expected` is the wording for the fault. Callers with a required field pass a null Json when it
// is absent, so a missing field and one of the wrong type fail in the same way.
std::string ReadText(const Json& value, const char* expected, const Place& at) {
    if (!value.is_string()) {
        at.Expected(expected, value);
    }
    return value.get<std::string>();
}

constexpr const char* kVectorForm = "a colour or vector (\"#RRGGBB\", \"#RRGGBBAA\" or [x, y(, z(, w))])";

// A colour or vector: "#RRGGBB(AA)", or two to four numbers (the rest 0, w 1).
glm::vec4 ReadVector(const Json& value, const Place& at) {
    // Colours and vectors share this reader, so either kind of property accepts both forms. A
    // string that does not parse as a colour fails here and is not tried as anything else.
    if (value.is_string()) {
        if (auto colour = ParseHexColour(value.get<std::string>())) {
            return *colour;
        }
        at.Fail("the colour " + value.dump() + " is not \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
    if (!value.is_array() || value.size() < 2 || value.size() > 4) {
        at.Expected(kVectorForm, value);
    }
    // Starting from w = 1 makes a three-number colour opaque: [1, 0, 0] gives (1, 0, 0, 1), and
    // [2, 3] gives (2, 3, 0, 1).
    glm::vec4 out(0.0F, 0.0F, 0.0F, 1.0F);
    for (std::size_t i = 0; i < value.size(); ++i) {
        out[static_cast<glm::length_t>(i)] = ReadFloat(value[i], at / i);
    }
    return out;
}

// Looks the key's text up in `names`, matching case exactly; the first match wins. An absent key
// gives the fallback, while a value that is not a string runs into the same fault as an unknown
// word.
template <typename T>
T ReadEnum(const Json& object, const char* key, std::initializer_list<std::pair<const char*, T>> names,
           T fallback, const Place& at) {
    auto found = object.find(key);
    if (found == object.end()) {
        return fallback;
    }
    if (found->is_string()) {
        for (const auto& [name, value] : names) {
            if (found->get<std::string>() == name) {
                return value;
            }
        }
    }
    // Built only on failure, from the same table the lookup used, so the message cannot drift from
    // what is accepted. For "cull" it reads "Back, Front, Off".
    std::string allowed;
    for (const auto& entry : names) {
        allowed += (allowed.empty() ? "" : ", ") + std::string(entry.first);
    }
    (at / key).Fail("unknown value " + found->dump() + " (" + allowed + ")");
}

// "Off" is a second spelling of Always: a comparison that passes every time has the same effect as
// no comparison. Used for the depth test and the stencil test alike.
CompareFunction ReadCompare(const Json& object, const char* key, CompareFunction fallback, const Place& at) {
    return ReadEnum<CompareFunction>(object, key,
                                     {{"Always", CompareFunction::Always},
                                      {"Off", CompareFunction::Always},
                                      {"Never", CompareFunction::Never},
                                      {"Less", CompareFunction::Less},
                                      {"LEqual", CompareFunction::LEqual},
                                      {"Equal", CompareFunction::Equal},
                                      {"NotEqual", CompareFunction::NotEqual},
                                      {"GEqual", CompareFunction::GEqual},
                                      {"Greater", CompareFunction::Greater}},
                                     fallback, at);
}

// One GLSL source beside the shader's file.
std::string ReadSource(const Json& pass, const char* key, const std::filesystem::path& folder,
                       std::string& contentFile, const Place& at) {
    // The contains check has to come first: operator[] on a const Json must not be given a key
    // that is absent. The null passed in its place makes ReadText report the missing field, so
    // both sources are required.
    const std::string name = ReadText(pass.contains(key) ? pass[key] : Json(), "a GLSL file name", at / key);
    RequireSafeName(name, "GLSL file", {at.file, at.path + "/" + key});
    // Set through the reference before the read, so that the fault below can name the file and the
    // pass keeps it next to its source text.
    contentFile = "shaders/" + name;
    std::optional<std::string> source = ReadFile(folder / name);
    if (!source) {
        (at / key).Fail("cannot read '" + contentFile + "'");
    }
    return std::move(*source);
}

// Being present is what turns the stencil test on: even an empty object gives an enabled test with
// ref 0, Always and Keep.
StencilState ReadStencil(const Json& json, const Place& at) {
    if (!json.is_object()) {
        at.Expected("an object", json);
    }
    RejectUnknownKeys(json, {"ref", "compare", "pass"}, at);
    StencilState stencil;
    stencil.enabled = true;
    stencil.ref = json.contains("ref") ? ReadInt(json["ref"], at / "ref") : 0;
    stencil.compare = ReadCompare(json, "compare", CompareFunction::Always, at);
    stencil.pass = ReadEnum<StencilOp>(
        json, "pass", {{"Keep", StencilOp::Keep}, {"Replace", StencilOp::Replace}, {"Zero", StencilOp::Zero}},
        StencilOp::Keep, at);
    return stencil;
}

ShaderPass ReadPass(const Json& json, const std::filesystem::path& folder, const Place& at) {
    if (!json.is_object()) {
        at.Expected("a pass object", json);
    }
    // Only "vertex" and "fragment" are required. A pass with nothing else culls back faces, does
    // not blend, tests depth with LEqual and writes both depth and colour.
    RejectUnknownKeys(
        json, {"vertex", "fragment", "cull", "blend", "depthTest", "depthWrite", "colorWrite", "stencil"},
        at);
    ShaderPass pass;
    pass.vertexSource = ReadSource(json, "vertex", folder, pass.vertexFile, at);
    pass.fragmentSource = ReadSource(json, "fragment", folder, pass.fragmentFile, at);
    pass.cull = ReadEnum<CullMode>(
        json, "cull", {{"Back", CullMode::Back}, {"Front", CullMode::Front}, {"Off", CullMode::Off}},
        CullMode::Back, at);
    pass.blend = ReadEnum<BlendMode>(json, "blend",
                                     {{"Off", BlendMode::Off},
                                      {"Alpha", BlendMode::Alpha},
                                      {"Additive", BlendMode::Additive},
                                      {"Multiply2x", BlendMode::Multiply2x}},
                                     BlendMode::Off, at);
    pass.depthTest = ReadCompare(json, "depthTest", CompareFunction::LEqual, at);
    pass.depthWrite = ReadBool(json, "depthWrite", true, at);
    pass.colorWrite = ReadBool(json, "colorWrite", true, at);
    // Without the key the pass keeps the StencilState it was constructed with.
    if (auto stencil = json.find("stencil"); stencil != json.end()) {
        pass.stencil = ReadStencil(*stencil, at / "stencil");
    }
    return pass;
}

ShaderProperty ReadProperty(const std::string& name, const Json& json, const Place& at) {
    if (!json.is_object()) {
        at.Expected("an object with a \"type\"", json);
    }
    RejectUnknownKeys(json, {"type", "default"}, at);
    // Checked here because ReadEnum would answer an absent "type" with its fallback and quietly
    // make the property a Float.
    if (!json.contains("type")) {
        (at / "type").Fail("a property needs a \"type\" (Float, Color, Vector or Texture)");
    }
    ShaderProperty property;
    property.name = name;
    property.type = ReadEnum<PropertyType>(json, "type",
                                           {{"Float", PropertyType::Float},
                                            {"Color", PropertyType::Color},
                                            {"Vector", PropertyType::Vector},
                                            {"Texture", PropertyType::Texture}},
                                           PropertyType::Float, at);
    // Colours start out white, set before "default" is looked at so that a given value replaces
    // it. The other types start from the values ShaderProperty itself holds.
    if (property.type == PropertyType::Color) {
        property.defaultVector = glm::vec4(1.0F);
    }
    auto value = json.find("default");
    if (value == json.end()) {
        return property;
    }
    switch (property.type) {
        case PropertyType::Float:
            property.defaultFloat = ReadFloat(*value, at / "default");
            break;
        case PropertyType::Color:
        case PropertyType::Vector:
            property.defaultVector = ReadVector(*value, at / "default");
            break;
        case PropertyType::Texture:
            // Only the name is kept. LoadShader fetches the texture itself, since this function
            // has no access to the resources.
            property.defaultTexture = ReadText(*value, "a texture name", at / "default");
            break;
    }
    return property;
}

// The float parameters that, all at 0, leave the picture unchanged: a list of the shader's own floats.
void ReadPassThrough(Shader& shader, const Json& json, const Place& at) {
    // Looks names up among the properties already added to the shader, so it must run after they
    // have been read; before that, every name would be refused.
    if (!json.is_array()) {
        at.Expected("a list of float parameter names", json);
    }
    for (std::size_t i = 0; i < json.size(); ++i) {
        std::string name = ReadText(json[i], "a float parameter name", at / i);
        const ShaderProperty* property = shader.FindProperty(name);
        if (property == nullptr || property->type != PropertyType::Float) {
            (at / i).Fail("'" + name + "' is not a float parameter of the shader");
        }
        shader.AddPassThroughWhenZero(std::move(name));
    }
}

[[noreturn]] void ThrowUnreadable(const ResourceSite& site, const std::string& name,
                                  const std::string& error) {
    throw ContentError(site.file, site.place, "texture '" + name + "' cannot be read: " + error);
}

Image Solid(glm::u8vec4 color) {
    return Image(1, 1, color);
}

// A white disc on transparent, its edge smoothed over a pixel: the round shapes of the interface.
Image Disc(int size) {
    // Colour is white even where alpha is 0, and only alpha varies over the picture. Filtering
    // between neighbouring pixels therefore cannot pull a dark fringe into the edge.
    Image image(size, size, {255, 255, 255, 0});
    const float radius = static_cast<float>(size) * 0.5F;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the pixel's centre, hence the half added to x and y, to the centre of
            // the picture.
            const glm::vec2 offset(static_cast<float>(x) + 0.5F - radius,
                                   static_cast<float>(y) + 0.5F - radius);
            // Falls from 1 to 0 across one pixel centred on the radius. At size 128 the radius is
            // 64: a distance of 63.5 gives 1, 64 gives 0.5 (alpha 128) and 64.5 gives 0. The clamp
            // covers the rest, such as the corners.
            const float coverage = glm::clamp(radius - glm::length(offset) + 0.5F, 0.0F, 1.0F);
            image.Set(x, y, {255, 255, 255, static_cast<std::uint8_t>(std::lround(coverage * 255.0F))});
        }
    }
    return image;
}

}  // namespace

RenderResources::RenderResources(std::filesystem::path contentRoot,
                                 std::vector<std::filesystem::path> textureFolders,
                                 std::filesystem::path fontFile, RenderDevice* device)
    : root_(std::move(contentRoot)),
      textureFolders_(std::move(textureFolders)),
      fontFile_(std::move(fontFile)),
      device_(device) {
    // Put in front so that the content's own pictures win over those of the folders passed in. It
    // uses root_ because `contentRoot` has been moved from by now.
    textureFolders_.insert(textureFolders_.begin(), root_ / "textures");
    white_ = std::make_shared<Texture>("white", Solid({255, 255, 255, 255}));
    // The built-in pictures sit in the cache from the start, so GetTexture finds them before it
    // looks in a folder: a white.png on disk is not reached under the name "white".
    textures_["white"] = white_;
    textures_["black"] = std::make_shared<Texture>("black", Solid({0, 0, 0, 255}));
    textures_["grey"] = std::make_shared<Texture>("grey", Solid({128, 128, 128, 255}));
    auto circle = std::make_shared<Texture>("circle", Disc(128));
    // The disc reaches the borders of its picture, so with repeat on, filtering there could mix in
    // pixels from the opposite side.
    circle->SetRepeat(false);
    textures_["circle"] = std::move(circle);
}

RenderResources::~RenderResources() = default;

// `site` matters only on a miss, when the load may have to report a fault. The maps compare with
// std::less<>, so looking up a string_view builds no string; one is made only for loading and
// storing.
std::shared_ptr<const Shader> RenderResources::GetShader(std::string_view name, const ResourceSite& site) {
    auto found = shaders_.find(name);
    if (found != shaders_.end()) {
        return found->second;
    }
    auto shader = LoadShader(std::string(name), site);
    shaders_.emplace(std::string(name), shader);
    return shader;
}

std::shared_ptr<const Shader> RenderResources::LoadShader(const std::string& name, const ResourceSite& site) {
    RequireSafeName(name, "shader", site);
    const std::string file = "shaders/" + name + ".json";
    const Json json =
        ReadObject(root_ / file, file, site, "no shader '" + name + "' (" + file + " does not exist)");
    const Place top{file, ""};
    RejectUnknownKeys(json, {"queue", "properties", "passThroughWhenZero", "passes"}, top);
    auto shader = std::make_shared<Shader>(name, file);
    if (auto queue = json.find("queue"); queue != json.end()) {
        shader->SetQueue(ReadInt(*queue, top / "queue"));
    }
    if (auto properties = json.find("properties"); properties != json.end()) {
        if (!properties->is_object()) {
            (top / "properties").Expected("an object", *properties);
        }
        // The JSON library keeps object keys sorted, so properties are added in order of name, not
        // in the order the file lists them.
        for (const auto& [key, value] : properties->items()) {
            const Place at = top / "properties" / key;
            ShaderProperty property = ReadProperty(key, value, at);
            if (property.type == PropertyType::Texture) {
                // Loaded for the check and the caching; the result itself is not needed here. A
                // bad name thus fails while the shader loads, with the path of "default", or of
                // the property if it has none. SetDefaultTextures relies on this having succeeded.
                GetTexture(property.defaultTexture,
                           {file, value.contains("default") ? (at / "default").path : at.path});
            }
            shader->AddProperty(std::move(property));
        }
    }
    // Has to follow the properties, which the names in this list are checked against.
    if (auto through = json.find("passThroughWhenZero"); through != json.end()) {
        ReadPassThrough(*shader, *through, top / "passThroughWhenZero");
    }
    auto passes = json.find("passes");
    if (passes == json.end() || !passes->is_array() || passes->empty()) {
        (top / "passes").Fail("\"passes\" must list at least one pass");
    }
    for (std::size_t i = 0; i < passes->size(); ++i) {
        // Sources are looked up from content/shaders whatever the shader's own name: a shader
        // "fx/Blur" that wants fx/Blur.frag has to write the "fx/" too.
        shader->AddPass(ReadPass((*passes)[i], root_ / "shaders", top / "passes" / i));
    }
    // Comes last, so the device is handed a shader only after the whole file has been read and
    // accepted. Without a device the shader is read and checked but not handed on for compiling.
    if (device_ != nullptr) {
        // Read and checked now; compiled in the next frames, or when first drawn.
        device_->PrepareShaderLater(shader);
    }
    return shader;
}

// Everyone who asks for a name gets the same object and may change it, so a parameter set through
// one holder shows for all of them. CreateMaterial gives a separate one.
std::shared_ptr<Material> RenderResources::GetMaterial(std::string_view name, const ResourceSite& site) {
    auto found = materials_.find(name);
    if (found != materials_.end()) {
        return found->second;
    }
    auto material = LoadMaterial(std::string(name), site);
    materials_.emplace(std::string(name), material);
    return material;
}

namespace {

// The shader's property type decides how the JSON is read, so the same text "#FFFFFF" is a colour
// for a Color property and a file name for a Texture one. Textures go through the shared cache,
// with the parameter's own path as the site.
void SetParameter(Material& material, const ShaderProperty& property, const Json& value, const Place& at,
                  RenderResources& resources) {
    switch (property.type) {
        case PropertyType::Float:
            material.SetFloat(property.name, ReadFloat(value, at));
            break;
        case PropertyType::Color:
        case PropertyType::Vector:
            material.SetVector(property.name, ReadVector(value, at));
            break;
        case PropertyType::Texture:
            material.SetTexture(property.name, resources.GetTexture(ReadText(value, "a texture name", at),
                                                                    {at.file, at.path}));
            break;
    }
}

}  // namespace

std::shared_ptr<Material> RenderResources::LoadMaterial(const std::string& name, const ResourceSite& site) {
    RequireSafeName(name, "material", site);
    const std::string file = "materials/" + name + ".json";
    const Json json =
        ReadObject(root_ / file, file, site, "no material '" + name + "' (" + file + " does not exist)");
    const Place top{file, ""};
    RejectUnknownKeys(json, {"shader", "queue", "params"}, top);
    const std::string shaderName =
        ReadText(json.contains("shader") ? json["shader"] : Json(), "a shader name", top / "shader");
    // A shader that does not exist is reported at this material's "/shader" field; a fault inside
    // the shader's file names that file instead.
    auto shader = GetShader(shaderName, {file, "/shader"});
    auto material = std::make_shared<Material>(shader, name, file);
    // Must come before "params" is read, or the defaults would overwrite the textures the material
    // names itself.
    SetDefaultTextures(*material);
    if (auto queue = json.find("queue"); queue != json.end()) {
        material->SetRenderQueue(ReadInt(*queue, top / "queue"));
    }
    auto params = json.find("params");
    if (params == json.end()) {
        return material;
    }
    if (!params->is_object()) {
        (top / "params").Expected("an object", *params);
    }
    for (const auto& [key, value] : params->items()) {
        const Place at = top / "params" / key;
        // A parameter the shader does not declare is an error, and the declared property gives the
        // type its value is read as.
        const ShaderProperty* property = shader->FindProperty(key);
        if (property == nullptr) {
            at.Fail("the shader '" + shader->GetName() + "' has no parameter '" + key + "'");
        }
        SetParameter(*material, *property, value, at, *this);
    }
    return material;
}

// Normally costs only map lookups, because LoadShader has already fetched each of these textures.
void RenderResources::SetDefaultTextures(Material& material) {
    const Shader* shader = material.GetShader();
    for (const ShaderProperty& property : shader->GetProperties()) {
        if (property.type == PropertyType::Texture) {
            // Checked when the shader loaded.
            material.SetTexture(property.name, GetTexture(property.defaultTexture, {shader->GetFile(), ""}));
        }
    }
}

std::shared_ptr<Material> RenderResources::CreateMaterial(std::string_view shaderName, std::string name) {
    // The site takes a copy of `name` before the next line moves it. The new material is not put
    // in materials_, so each call makes another and a repeated name does no harm.
    auto shader = GetShader(shaderName, {"material '" + name + "' made in code", ""});
    auto material = std::make_shared<Material>(shader, std::move(name), "made in code");
    SetDefaultTextures(*material);
    return material;
}

std::shared_ptr<Texture> RenderResources::GetTexture(std::string_view name, const ResourceSite& site) {
    // "rt:Mirror" asks for the render texture "Mirror", which lives in its own map. These names
    // are tested first and do not lead to a file, so they skip the name check and an unknown one
    // is created.
    if (name.starts_with("rt:")) {
        return GetRenderTexture(name.substr(3));
    }
    auto found = textures_.find(name);
    if (found != textures_.end()) {
        return found->second;
    }
    auto texture = LoadTexture(std::string(name), site);
    textures_.emplace(std::string(name), texture);
    return texture;
}

std::shared_ptr<Texture> RenderResources::LoadTexture(const std::string& name, const ResourceSite& site) {
    RequireSafeName(name, "texture", site);
    const std::string fileName = name + ".png";
    std::string searched;
    // The first folder that has the file decides. If the picture there cannot be read, the load
    // fails and does not go on to a later folder.
    for (const auto& folder : textureFolders_) {
        // With an error code passed, exists does not throw for a folder that cannot be looked
        // into; it counts as not having the file and the search goes on.
        std::error_code ignored;
        if (std::filesystem::exists(folder / fileName, ignored)) {
            std::string error;
            auto image = Image::Load(folder / fileName, error);
            if (!image) {
                ThrowUnreadable(site, name, error);
            }
            auto texture = std::make_shared<Texture>(name, std::move(*image));
            // Pictures from files are for the device alone: no copy stays once it has them.
            texture->SetKeepPixels(false);
            return texture;
        }
        // Collects the folders tried so far, for the message when none of them has the picture.
        searched += searched.empty() ? "" : ", ";
        searched += folder.string();
    }
    throw ContentError(site.file, site.place,
                       "no texture '" + name + "' (no " + fileName + " in " + searched + ")");
}

// Whatever asks for a name shares one texture, so code that draws into it and a material that
// shows it meet by the name alone, whichever comes first.
std::shared_ptr<RenderTexture> RenderResources::GetRenderTexture(std::string_view name) {
    auto found = renderTextures_.find(name);
    if (found != renderTextures_.end()) {
        return found->second;
    }
    RenderTextureDescriptor descriptor;
    descriptor.width = 512;
    descriptor.height = 512;
    auto texture = std::make_shared<RenderTexture>(std::string(name), descriptor);
    texture->SetFilter(FilterMode::Bilinear);
    renderTextures_.emplace(std::string(name), texture);
    return texture;
}

std::shared_ptr<Mesh> RenderResources::GetMesh(std::string_view name, const ResourceSite& site) {
    auto found = meshes_.find(name);
    if (found != meshes_.end()) {
        return found->second;
    }
    // Primitive names go first, so a mesh file with the same name as a primitive is not reached.
    // MakePrimitive gives null for other names. Both kinds are cached and shared.
    auto mesh = MakePrimitive(name);
    if (!mesh) {
        mesh = LoadMesh(std::string(name), site);
    }
    meshes_.emplace(std::string(name), mesh);
    return mesh;
}

std::shared_ptr<Mesh> RenderResources::LoadMesh(const std::string& name, const ResourceSite& site) {
    RequireSafeName(name, "mesh", site);
    // Reads the raw text and not through ReadObject, because BuildMeshRecipe takes the text
    // itself, along with the file name.
    const std::optional<std::string> text = ReadFile(root_ / "meshes" / (name + ".json"));
    if (!text) {
        throw ContentError(site.file, site.place,
                           "no mesh '" + name + "' (" + PrimitiveNames() + ", or meshes/" + name + ".json)");
    }
    return BuildMeshRecipe(*text, name, "meshes/" + name + ".json");
}

const FontAtlas* RenderResources::GetFont() {
    if (!fontTried_) {
        // Set before the attempt, so a font that fails to load is tried and logged once, not at
        // each call. The pointer returned belongs to font_ and is good only as long as these
        // resources live.
        fontTried_ = true;
        std::string error;
        font_ = FontAtlas::Load(fontFile_, error);
        if (!font_) {
            NS_LOG_ERROR("world text is not drawn: ", error);
        }
    }
    return font_.get();
}

}  // namespace engine

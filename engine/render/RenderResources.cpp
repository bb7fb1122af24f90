#include "engine/render/RenderResources.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/HexColour.h"
#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/render/Primitives.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// "#RRGGBB" or "#RRGGBBAA", or [r, g, b(, a)] of numbers.
std::optional<glm::vec4> ReadVector(const Json& value) {
    if (value.is_string()) {
        return ParseHexColour(value.get<std::string>());
    }
    if (value.is_array() && value.size() >= 2 && value.size() <= 4) {
        glm::vec4 out(0.0F, 0.0F, 0.0F, 1.0F);
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) {
                return std::nullopt;
            }
            out[static_cast<int>(i)] = value[i].get<float>();
        }
        return out;
    }
    return std::nullopt;
}

template <typename T>
std::optional<T> ReadEnum(const Json& pass, const char* key,
                          std::initializer_list<std::pair<const char*, T>> names, T fallback,
                          std::string& fault) {
    auto found = pass.find(key);
    if (found == pass.end()) {
        return fallback;
    }
    if (found->is_string()) {
        for (const auto& [name, value] : names) {
            if (found->get<std::string>() == name) {
                return value;
            }
        }
    }
    fault = std::string("'") + key + "' has an unknown value " + found->dump();
    return std::nullopt;
}

std::optional<CompareFunction> ReadCompare(const Json& object, const char* key, CompareFunction fallback,
                                           std::string& fault) {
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
                                     fallback, fault);
}

bool ReadPass(const Json& json, const std::filesystem::path& folder, const std::string& folderName,
              ShaderPass& pass, std::string& fault) {
    if (!json.is_object() || !json.contains("vertex") || !json.contains("fragment") ||
        !json["vertex"].is_string() || !json["fragment"].is_string()) {
        fault = "a pass needs \"vertex\" and \"fragment\" file names";
        return false;
    }
    pass.vertexFile = folderName + "/" + json["vertex"].get<std::string>();
    pass.fragmentFile = folderName + "/" + json["fragment"].get<std::string>();
    auto vertex = ReadFile(folder / json["vertex"].get<std::string>());
    auto fragment = ReadFile(folder / json["fragment"].get<std::string>());
    if (!vertex || !fragment) {
        fault = "cannot read '" + (!vertex ? pass.vertexFile : pass.fragmentFile) + "'";
        return false;
    }
    pass.vertexSource = std::move(*vertex);
    pass.fragmentSource = std::move(*fragment);
    auto cull = ReadEnum<CullMode>(
        json, "cull", {{"Back", CullMode::Back}, {"Front", CullMode::Front}, {"Off", CullMode::Off}},
        CullMode::Back, fault);
    auto blend = ReadEnum<BlendMode>(
        json, "blend",
        {{"Off", BlendMode::Off}, {"Alpha", BlendMode::Alpha}, {"Additive", BlendMode::Additive}},
        BlendMode::Off, fault);
    auto depth = ReadCompare(json, "depthTest", CompareFunction::LEqual, fault);
    if (!cull || !blend || !depth) {
        return false;
    }
    pass.cull = *cull;
    pass.blend = *blend;
    pass.depthTest = *depth;
    pass.depthWrite = json.value("depthWrite", true);
    pass.colorWrite = json.value("colorWrite", true);
    if (auto stencil = json.find("stencil"); stencil != json.end()) {
        auto compare = ReadCompare(*stencil, "compare", CompareFunction::Always, fault);
        auto op = ReadEnum<StencilOp>(
            *stencil, "pass",
            {{"Keep", StencilOp::Keep}, {"Replace", StencilOp::Replace}, {"Zero", StencilOp::Zero}},
            StencilOp::Keep, fault);
        if (!compare || !op) {
            return false;
        }
        pass.stencil.enabled = true;
        pass.stencil.ref = stencil->value("ref", 0);
        pass.stencil.compare = *compare;
        pass.stencil.pass = *op;
    }
    return true;
}

bool ReadProperty(const std::string& name, const Json& json, ShaderProperty& property, std::string& fault) {
    property.name = name;
    const std::string type = json.is_object() ? json.value("type", std::string()) : std::string();
    if (type == "Float") {
        property.type = PropertyType::Float;
    } else if (type == "Color") {
        property.type = PropertyType::Color;
        property.defaultVector = glm::vec4(1.0F);
    } else if (type == "Vector") {
        property.type = PropertyType::Vector;
    } else if (type == "Texture") {
        property.type = PropertyType::Texture;
    } else {
        fault = "property '" + name + "' needs a \"type\" of Float, Color, Vector or Texture";
        return false;
    }
    auto value = json.find("default");
    if (value == json.end()) {
        return true;
    }
    switch (property.type) {
        case PropertyType::Float:
            if (!value->is_number()) {
                fault = "the default of '" + name + "' is not a number";
                return false;
            }
            property.defaultFloat = value->get<float>();
            return true;
        case PropertyType::Color:
        case PropertyType::Vector: {
            auto vector = ReadVector(*value);
            if (!vector) {
                fault = "the default of '" + name + "' is not a colour or vector";
                return false;
            }
            property.defaultVector = *vector;
            return true;
        }
        case PropertyType::Texture:
            if (!value->is_string()) {
                fault = "the default of '" + name + "' is not a texture name";
                return false;
            }
            property.defaultTexture = value->get<std::string>();
            return true;
    }
    return true;
}

Image Solid(glm::u8vec4 color) {
    return Image(1, 1, color);
}

}  // namespace

RenderResources::RenderResources(std::filesystem::path contentRoot,
                                 std::vector<std::filesystem::path> textureFolders,
                                 std::filesystem::path fontFile)
    : root_(std::move(contentRoot)),
      textureFolders_(std::move(textureFolders)),
      fontFile_(std::move(fontFile)) {
    textureFolders_.insert(textureFolders_.begin(), root_ / "textures");
    white_ = std::make_shared<Texture>("white", Solid({255, 255, 255, 255}));
    textures_["white"] = white_;
    textures_["black"] = std::make_shared<Texture>("black", Solid({0, 0, 0, 255}));
    textures_["grey"] = std::make_shared<Texture>("grey", Solid({128, 128, 128, 255}));
}

RenderResources::~RenderResources() = default;

std::shared_ptr<const Shader> RenderResources::GetShader(std::string_view name) {
    auto found = shaders_.find(name);
    if (found != shaders_.end()) {
        return found->second;
    }
    auto shader = LoadShader(std::string(name));
    shaders_.emplace(std::string(name), shader);
    return shader;
}

std::shared_ptr<const Shader> RenderResources::LoadShader(const std::string& name) {
    const std::string file = "shaders/" + name + ".json";
    auto fail = [&](const std::string& fault) -> std::shared_ptr<const Shader> {
        NS_LOG_ERROR("shader '", name, "' (", file, "): ", fault, "; what uses it is not drawn");
        return nullptr;
    };
    auto text = ReadFile(root_ / file);
    if (!text) {
        return fail("no such file");
    }
    const Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return fail("not a JSON object");
    }
    auto shader = std::make_shared<Shader>(name, file);
    std::string fault;
    if (auto queue = json.find("queue"); queue != json.end()) {
        if (!queue->is_number_integer()) {
            return fail("\"queue\" is not a whole number");
        }
        shader->SetQueue(queue->get<int>());
    }
    if (auto properties = json.find("properties"); properties != json.end()) {
        if (!properties->is_object()) {
            return fail("\"properties\" is not an object");
        }
        for (const auto& [key, value] : properties->items()) {
            ShaderProperty property;
            if (!ReadProperty(key, value, property, fault)) {
                return fail(fault);
            }
            shader->AddProperty(std::move(property));
        }
    }
    auto passes = json.find("passes");
    if (passes == json.end() || !passes->is_array() || passes->empty()) {
        return fail("\"passes\" must list at least one pass");
    }
    for (const Json& entry : *passes) {
        ShaderPass pass;
        if (!ReadPass(entry, root_ / "shaders", "shaders", pass, fault)) {
            return fail(fault);
        }
        shader->AddPass(std::move(pass));
    }
    return shader;
}

std::shared_ptr<Material> RenderResources::GetMaterial(std::string_view name, std::string_view user) {
    auto found = materials_.find(name);
    if (found != materials_.end()) {
        return found->second;
    }
    auto material = LoadMaterial(std::string(name), user);
    materials_.emplace(std::string(name), material);
    return material;
}

std::shared_ptr<Material> RenderResources::LoadMaterial(const std::string& name, std::string_view user) {
    const std::string file = "materials/" + name + ".json";
    auto text = ReadFile(root_ / file);
    if (!text) {
        NS_LOG_ERROR("material '", name, "' named by ", user, " does not exist (", file,
                     "); it is not drawn");
        return nullptr;
    }
    const Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object() || !json.contains("shader") || !json["shader"].is_string()) {
        NS_LOG_ERROR("material '", name, "' (", file, "): needs to be a JSON object with a \"shader\" name");
        return std::make_shared<Material>(nullptr, name, file);
    }
    auto shader = GetShader(json["shader"].get<std::string>());
    auto material = std::make_shared<Material>(shader, name, file);
    if (!shader) {
        return material;
    }
    const std::string self = "material '" + name + "' (" + file + ")";
    for (const ShaderProperty& property : shader->GetProperties()) {
        if (property.type == PropertyType::Texture) {
            material->SetTexture(property.name, GetTexture(property.defaultTexture, self));
        }
    }
    if (auto queue = json.find("queue"); queue != json.end() && queue->is_number_integer()) {
        material->SetRenderQueue(queue->get<int>());
    }
    auto params = json.find("params");
    if (params == json.end()) {
        return material;
    }
    if (!params->is_object()) {
        NS_LOG_ERROR(self, ": \"params\" is not an object");
        return material;
    }
    for (const auto& [key, value] : params->items()) {
        const ShaderProperty* property = shader->FindProperty(key);
        if (property == nullptr) {
            NS_LOG_ERROR(self, ": its shader '", shader->GetName(), "' has no parameter '", key, "'");
            continue;
        }
        const char* given = value.is_number() ? "a number" : value.is_string() ? "a text" : "a list";
        switch (property->type) {
            case PropertyType::Float:
                if (value.is_number()) {
                    material->SetFloat(key, value.get<float>());
                } else {
                    NS_LOG_ERROR(self, ": parameter '", key, "' is a float, not ", given);
                }
                break;
            case PropertyType::Color:
            case PropertyType::Vector:
                if (auto vector = ReadVector(value)) {
                    material->SetVector(key, *vector);
                } else {
                    NS_LOG_ERROR(self, ": parameter '", key, "' is ", PropertyTypeName(property->type),
                                 " (\"#RRGGBB\" or [r, g, b, a]), not ", given, " ", value.dump());
                }
                break;
            case PropertyType::Texture:
                if (value.is_string()) {
                    material->SetTexture(key, GetTexture(value.get<std::string>(), self));
                } else {
                    NS_LOG_ERROR(self, ": parameter '", key, "' is a texture name, not ", given);
                }
                break;
        }
    }
    return material;
}

std::shared_ptr<Material> RenderResources::CreateMaterial(std::string_view shaderName, std::string name) {
    auto shader = GetShader(shaderName);
    auto material = std::make_shared<Material>(shader, name, "made in code");
    if (shader) {
        for (const ShaderProperty& property : shader->GetProperties()) {
            if (property.type == PropertyType::Texture) {
                material->SetTexture(property.name,
                                     GetTexture(property.defaultTexture, "material '" + name + "'"));
            }
        }
    }
    return material;
}

std::shared_ptr<Texture> RenderResources::GetTexture(std::string_view name, std::string_view user) {
    if (name.starts_with("rt:")) {
        return GetRenderTexture(name.substr(3));
    }
    auto found = textures_.find(name);
    if (found != textures_.end()) {
        return found->second;
    }
    std::shared_ptr<Texture> texture;
    std::string error;
    for (const auto& folder : textureFolders_) {
        const auto path = folder / (std::string(name) + ".png");
        if (!std::filesystem::exists(path)) {
            continue;
        }
        if (auto image = Image::Load(path, error)) {
            texture = std::make_shared<Texture>(std::string(name), std::move(*image));
        }
        break;
    }
    if (!texture) {
        NS_LOG_ERROR("texture '", name, "' named by ", user, " ",
                     error.empty() ? "was not found (textures/" + std::string(name) + ".png)"
                                   : "cannot be read: " + error,
                     "; white is shown instead");
        texture = white_;
    }
    textures_.emplace(std::string(name), texture);
    return texture;
}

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

std::shared_ptr<Mesh> RenderResources::GetMesh(std::string_view name, std::string_view user) {
    auto found = meshes_.find(name);
    if (found != meshes_.end()) {
        return found->second;
    }
    auto mesh = MakePrimitive(name);
    if (!mesh) {
        NS_LOG_ERROR("mesh '", name, "' named by ", user,
                     " is not one of box, plane, quad, cylinder, sphere, capsule; it is not drawn");
    }
    meshes_.emplace(std::string(name), mesh);
    return mesh;
}

const FontAtlas* RenderResources::GetFont() {
    if (!fontTried_) {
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

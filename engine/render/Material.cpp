/*
 * Keeps a value for each parameter its shader declares and refuses writes that do not fit the
 * declaration. The constructor makes one entry per property, and the setters pass through Check
 * before they touch it, so an entry keeps the kind it started with. Getters neither check nor log.
 * Each accepted write raises version_, which lets a reader notice changes by comparing numbers;
 * SetRenderQueue does not.
 */
#include "engine/render/Material.h"

#include "engine/core/Log.h"

namespace engine {
namespace {

// Both kinds are stored as glm::vec4, which is why they can mix and GetVector can simply call
// GetColor.
bool IsVectorKind(PropertyType type) {
    return type == PropertyType::Color || type == PropertyType::Vector;
}

}  // namespace

Material::Material(std::shared_ptr<const Shader> shader, std::string name, std::string file)
    : shader_(std::move(shader)), name_(std::move(name)), file_(std::move(file)) {
    if (!shader_) {
        return;
    }
    renderQueue_ = shader_->GetQueue();
    for (const ShaderProperty& property : shader_->GetProperties()) {
        switch (property.type) {
            case PropertyType::Float:
                values_[property.name] = property.defaultFloat;
                break;
            case PropertyType::Color:
            case PropertyType::Vector:
                values_[property.name] = property.defaultVector;
                break;
            case PropertyType::Texture:
                // A typed empty pointer puts the variant in its texture state, so the entry exists
                // before a texture is set.
                values_[property.name] = std::shared_ptr<Texture>();
                break;
        }
    }
}

// Values are copied but textures stay shared, being pointers. The copy starts with version 0 and
// an empty reported_, so it logs its own errors.
std::shared_ptr<Material> Material::Instantiate() const {
    auto copy = std::make_shared<Material>(shader_, name_ + " (Instance)", file_);
    copy->renderQueue_ = renderQueue_;
    copy->values_ = values_;
    return copy;
}

bool Material::PassesPictureThrough() const {
    // Without this test an empty list would skip the loop and count as passing through.
    if (!shader_ || shader_->GetPassThroughWhenZero().empty()) {
        return false;
    }
    for (const std::string& name : shader_->GetPassThroughWhenZero()) {
        if (GetFloat(name) != 0.0F) {
            return false;
        }
    }
    return true;
}

bool Material::HasProperty(std::string_view name) const {
    return values_.find(name) != values_.end();
}

void Material::Report(std::string_view name, const std::string& fault) const {
    // Keyed by parameter name alone: after one fault, a different fault with the same name stays
    // silent. The set is mutable because Check is const.
    if (reported_.insert(std::string(name)).second) {
        NS_LOG_ERROR("material '", name_, "' (", file_, "): ", fault);
    }
}

const ShaderProperty* Material::Check(std::string_view name, PropertyType kind) const {
    const ShaderProperty* property = shader_ ? shader_->FindProperty(name) : nullptr;
    if (property == nullptr) {
        Report(name, "its shader '" + (shader_ ? shader_->GetName() : std::string("(none)")) +
                         "' has no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    const bool fits = property->type == kind || (IsVectorKind(property->type) && IsVectorKind(kind));
    if (!fits) {
        Report(name, "parameter '" + std::string(name) + "' is " + PropertyTypeName(property->type) +
                         ", not " + PropertyTypeName(kind));
        return nullptr;
    }
    return property;
}

void Material::SetFloat(std::string_view name, float value) {
    if (Check(name, PropertyType::Float) != nullptr) {
        // Dereferenced without a test: Check passed, so the parameter is declared and the
        // constructor gave it an entry. The other setters rely on the same rule.
        values_.find(name)->second = value;
        ++version_;
    }
}

void Material::SetColor(std::string_view name, const glm::vec4& value) {
    if (Check(name, PropertyType::Color) != nullptr) {
        values_.find(name)->second = value;
        ++version_;
    }
}

void Material::SetVector(std::string_view name, const glm::vec4& value) {
    if (Check(name, PropertyType::Vector) != nullptr) {
        values_.find(name)->second = value;
        ++version_;
    }
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    if (Check(name, PropertyType::Texture) != nullptr) {
        values_.find(name)->second = std::move(texture);
        ++version_;
    }
}

float Material::GetFloat(std::string_view name) const {
    auto found = values_.find(name);
    // get_if gives null for another kind, where std::get would throw.
    const float* value = found == values_.end() ? nullptr : std::get_if<float>(&found->second);
    return value != nullptr ? *value : 0.0F;
}

glm::vec4 Material::GetColor(std::string_view name) const {
    auto found = values_.find(name);
    const glm::vec4* value = found == values_.end() ? nullptr : std::get_if<glm::vec4>(&found->second);
    return value != nullptr ? *value : glm::vec4(0.0F);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto found = values_.find(name);
    const auto* value =
        found == values_.end() ? nullptr : std::get_if<std::shared_ptr<Texture>>(&found->second);
    return value != nullptr ? *value : nullptr;
}

}  // namespace engine

/*
 * Gives property types readable names and looks up a shader's declared parameters by name.
 */
#include "engine/render/Shader.h"

namespace engine {

const char* PropertyTypeName(PropertyType type) {
    switch (type) {
        case PropertyType::Float:
            return "a float";
        case PropertyType::Color:
            return "a colour";
        case PropertyType::Vector:
            return "a vector";
        case PropertyType::Texture:
            return "a texture";
    }
    return "?";
}

// Linear search by exact name: the first of duplicates wins, and a later AddProperty may
// invalidate the returned pointer.
const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (const ShaderProperty& property : properties_) {
        if (property.name == name) {
            return &property;
        }
    }
    return nullptr;
}

}  // namespace engine

#ifndef GAME_CUTSCENES_SPRITEENTRY_H
#define GAME_CUTSCENES_SPRITEENTRY_H

#include <string>

#include <glm/vec2.hpp>

#include "engine/scene/Fields.h"

namespace game {

// One portrait of the dialogue's picture table: the name the story resources use, the picture (a
// texture name, "portraits/mia_scared") and its size in pixels, which sets the slot's width.
struct SpriteEntry final : engine::Reflectable {
    std::string name;
    std::string sprite;
    glm::vec2 size{1.0F, 1.0F};

    void DescribeFields(engine::FieldVisitor& fields) override {
        fields("name", name);
        fields("sprite", sprite);
        fields("size", size);
    }
};

}  // namespace game

#endif

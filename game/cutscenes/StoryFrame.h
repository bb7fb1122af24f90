#ifndef GAME_CUTSCENES_STORYFRAME_H
#define GAME_CUTSCENES_STORYFRAME_H

#include <string>

namespace game {

// One step of a dialogue: the portraits shown (zero, one or two picture names separated by single
// spaces), the speaker (empty for none) and the caption, which may hold rich-text tags.
struct StoryFrame {
    StoryFrame() = default;
    StoryFrame(std::string sprites, std::string speaker, std::string caption)
        : spriteNames(std::move(sprites)), name(std::move(speaker)), text(std::move(caption)) {}

    std::string spriteNames;
    std::string name;
    std::string text;

    friend bool operator==(const StoryFrame&, const StoryFrame&) = default;
};

}  // namespace game

#endif

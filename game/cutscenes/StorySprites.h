#ifndef GAME_CUTSCENES_STORYSPRITES_H
#define GAME_CUTSCENES_STORYSPRITES_H

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RenderResourceNames.h"
#include "game/cutscenes/SpriteEntry.h"

namespace game {

// The dialogues' picture table: portraits by the names the story resources use.
class StorySprites final : public engine::Component, public engine::RenderResourceNames {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Fills the table from the entries in order; a name given twice is a content error.
    void OnCreate() override;

    // The portrait of that name; nullptr when the table has none (an empty name never has one).
    const SpriteEntry* GetSprite(std::string_view name) const;

    std::vector<SpriteEntry> spriteEntries;

private:
    std::map<std::string, const SpriteEntry*, std::less<>> sprites_;
};

}  // namespace game

#endif

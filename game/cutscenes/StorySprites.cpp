/*
 * Checks the portrait entries from the content and indexes them by name for the dialogues.
 * OnCreate builds the index and throws a content error with the path of the offending field, so
 * lookups work only after it has run. Listing the textures reads the entries directly and does not
 * need the index.
 */
#include "game/cutscenes/StorySprites.h"

#include "engine/content/ContentError.h"
#include "engine/scene/Node.h"

namespace game {

void StorySprites::DescribeFields(engine::FieldVisitor& fields) {
    fields("spriteEntries", spriteEntries);
}

void StorySprites::ListRenderResources(List& list) const {
    for (std::size_t i = 0; i < spriteEntries.size(); ++i) {
        if (!spriteEntries[i].sprite.empty()) {
            list.Add(engine::RenderResourceKind::Texture, "spriteEntries/" + std::to_string(i) + "/sprite",
                     spriteEntries[i].sprite);
        }
    }
}

// The index holds pointers into spriteEntries, so that vector must not grow, shrink or be
// reassigned afterwards without running this again.
void StorySprites::OnCreate() {
    sprites_.clear();
    for (std::size_t i = 0; i < spriteEntries.size(); ++i) {
        const SpriteEntry& entry = spriteEntries[i];
        const std::string place = GetNode().GetPath() + "/StorySprites/spriteEntries/" + std::to_string(i);
        if (entry.name.empty()) {
            throw engine::ContentError(GetNode().GetSceneName(), place + "/name", "a portrait needs a name");
        }
        // Storyboard divides by the height to scale a portrait, so zero must not get through.
        if (entry.size.x <= 0.0F || entry.size.y <= 0.0F) {
            throw engine::ContentError(GetNode().GetSceneName(), place + "/size",
                                       "a portrait's size is two positive numbers");
        }
        if (!sprites_.emplace(entry.name, &entry).second) {
            throw engine::ContentError(GetNode().GetSceneName(), place + "/name",
                                       "the portrait '" + entry.name + "' is already in the table");
        }
    }
}

const SpriteEntry* StorySprites::GetSprite(std::string_view name) const {
    const auto found = sprites_.find(name);
    return found == sprites_.end() ? nullptr : found->second;
}

}  // namespace game

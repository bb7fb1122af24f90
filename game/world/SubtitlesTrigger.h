#ifndef GAME_WORLD_SUBTITLESTRIGGER_H
#define GAME_WORLD_SUBTITLESTRIGGER_H

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace game {

// A volume that speaks: each time the player walks in, its lines are queued on the subtitles in
// order. It sits on a trigger collider's node.
//
// Content fields: "subtitles" (a list of {"text", "seconds"}; a text is a label of the language
// tables, shown in the player's language, or else shown as written).
class SubtitlesTrigger final : public engine::Component {
public:
    struct Line final : engine::Reflectable {
        std::string text;
        float seconds = 2.0F;
        void DescribeFields(engine::FieldVisitor& fields) override {
            fields("text", text);
            fields("seconds", seconds);
        }
    };

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnTriggerEnter(const engine::ContactInfo& contact) override;

    std::vector<Line> subtitles;
};

}  // namespace game

#endif

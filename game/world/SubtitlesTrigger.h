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
// tables, shown in the player's language, or else shown as written); "once" (default false): the
// lines are said at the first entry only, until the volume is switched off and on again (its task
// comes round again), so a story hint is not repeated each time the player passes the doorway.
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
    void OnActivate() override { said_ = false; }

    std::vector<Line> subtitles;
    bool once = false;

private:
    bool said_ = false;
};

}  // namespace game

#endif

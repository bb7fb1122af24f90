/*
 * Queues its lines, translated at that moment, when something tagged Player enters, and remembers
 * having spoken so that `once` can silence later entries.
 */
#include "game/world/SubtitlesTrigger.h"

#include "engine/scene/Node.h"
#include "game/core/Language.h"
#include "game/ui/Subtitles.h"

namespace game {

void SubtitlesTrigger::DescribeFields(engine::FieldVisitor& fields) {
    fields("subtitles", subtitles);
    fields("once", once);
}

void SubtitlesTrigger::OnTriggerEnter(const engine::ContactInfo& contact) {
    if (contact.other == nullptr || !contact.other->CompareTag("Player")) {
        return;
    }
    Subtitles* display = Subtitles::GetInstance();
    if (display == nullptr || (once && said_)) {
        return;
    }
    // Set only when a display exists, so an entry without one does not use up the single showing.
    said_ = true;
    for (const Line& line : subtitles) {
        display->Show(Language::GetTranslation(line.text), line.seconds);
    }
}

}  // namespace game

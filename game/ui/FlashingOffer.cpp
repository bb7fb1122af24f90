/*
 * Records the answer to the reduce-flashing question: both buttons lead to Answer, which stores
 * the choice and the fact that it was asked in a single save, then hides the node.
 */
#include "game/ui/FlashingOffer.h"

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "game/core/Data.h"

namespace game {

void FlashingOffer::DescribeFields(engine::FieldVisitor& fields) {
    fields("onButton", onButton);
    fields("offButton", offButton);
}

void FlashingOffer::OnCreate() {
    if (wired_) {
        return;
    }
    wired_ = true;
    const auto key = engine::CallbackId::Key(this);
    if (onButton) {
        onButton->onClick.AddWithId(key, [this] { Answer(true); });
    }
    if (offButton) {
        offButton->onClick.AddWithId(key, [this] { Answer(false); });
    }
}

void FlashingOffer::Answer(bool reduce) {
    if (Data* data = Data::GetInstance()) {
        data->UpdateFlashingReduced(reduce);
        // Marked for either answer, so Off counts as answered too.
        data->MarkFlashingAsked();
        data->Save();
    }
    // Closes even when there is no Data to store the answer in.
    GetNode().SetActive(false);
}

}  // namespace game

/*
 * Keeps a label's translation key, registers it with Language and writes the translation into the
 * label on request.
 */
#include "game/core/ShouldBeTranslated.h"

#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "game/core/Language.h"

namespace game {

void ShouldBeTranslated::OnCreate() {
    label_ = GetNode().GetComponent<engine::Text>();
    if (text_.empty() && label_ != nullptr) {
        text_ = label_->GetText();
    }
    // Translate overwrites text_, so the key is kept apart; otherwise a second language change
    // would look up the already translated text.
    key_ = text_;
    Language::AddTranslatable(*this);
    registered_ = true;
    if (Language::HasTranslated()) {
        Translate();
    }
}

ShouldBeTranslated::~ShouldBeTranslated() {
    if (registered_) {
        Language::RemoveTranslatable(*this);
    }
}

void ShouldBeTranslated::Translate() {
    text_ = Language::GetTranslation(key_);
    if (label_ != nullptr) {
        label_->SetText(text_);
    }
}

}  // namespace game

#include "game/core/ShouldBeTranslated.h"

#include "game/core/Language.h"

namespace game {

void ShouldBeTranslated::OnCreate() {
    key_ = text_;
    Language::AddTranslatable(*this);
    registered_ = true;
}

ShouldBeTranslated::~ShouldBeTranslated() {
    if (registered_) {
        Language::RemoveTranslatable(*this);
    }
}

void ShouldBeTranslated::Translate() {
    text_ = Language::GetTranslation(key_);
}

}  // namespace game

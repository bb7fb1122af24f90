/*
 * Turns a caption style into what is drawn: the label's font size, the plate's visibility and the
 * plate's fit around the text. Bind has to come before Apply, because Apply scales the font size
 * that Bind recorded. Fit can be called alone when only the text has changed.
 */
#include "game/ui/CaptionBox.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Data.h"
#include "game/ui/WindowFitting.h"

namespace game {

CaptionStyle CaptionStyle::Stored(const Data* data) {
    if (data == nullptr) {
        return {};
    }
    return {data->GetCaptionSize(), data->HasCaptionPlate()};
}

float CaptionStyle::Scale() const {
    // Steps beyond either end take the scale of that end.
    if (size <= Data::kSmallCaptions) {
        return kSmallScale;
    }
    return size >= Data::kLargeCaptions ? kLargeScale : 1.0F;
}

void CaptionBox::Bind(engine::Text* label, engine::RectTransform* plate, glm::vec2 margin) {
    label_ = label;
    plate_ = plate;
    plateImage_ = plate != nullptr ? plate->GetNode().GetComponent<engine::UiImage>() : nullptr;
    margin_ = margin;
    baseFontSize_ = label != nullptr ? label->GetFontSize() : 0.0F;
}

void CaptionBox::Apply(const CaptionStyle& style) {
    style_ = style;
    if (label_ != nullptr) {
        // Scales the bound size, not the current one, so repeated calls don't add up: a label
        // bound at 20 is 26 at large every time.
        label_->SetFontSize(baseFontSize_ * style.Scale());
    }
    if (plateImage_ != nullptr) {
        plateImage_->SetEnabled(style.plate);
    }
    // Comes last, as the new font size changes the space the text takes.
    Fit();
}

void CaptionBox::Fit() const {
    FitBackground(label_, plate_, margin_);
}

}  // namespace game

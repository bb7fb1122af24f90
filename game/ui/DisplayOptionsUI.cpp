/*
 * Shows the stored flashing and brightness settings and writes the player's changes back to Data.
 * A brightness change runs from the slider to Data, and the value Data returns then goes to both
 * the calibration mark and the view, so the two agree. Refresh sets data_, on which both handlers
 * depend.
 */
#include "game/ui/DisplayOptionsUI.h"

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Data.h"
#include "game/core/Language.h"
#include "game/rendering/Postprocessing.h"
#include "game/ui/OptionsUI.h"

namespace game {

void DisplayOptionsUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("flashingButton", flashingButton);
    fields("flashingValue", flashingValue);
    fields("brightnessSlider", brightnessSlider);
    fields("calibrationMark", calibrationMark);
}

void DisplayOptionsUI::OnCreate() {
    Wire();
}

void DisplayOptionsUI::OnActivate() {
    Refresh();
}

void DisplayOptionsUI::Wire() {
    if (wired_) {
        return;
    }
    wired_ = true;
    const auto key = engine::CallbackId::Key(this);
    if (flashingButton) {
        flashingButton->onClick.AddWithId(key, [this] { OnFlashingToggle(); });
    }
    if (brightnessSlider) {
        brightnessSlider->onValueChanged.AddWithId(key, [this](float) { OnBrightnessUpdate(); });
    }
}

void DisplayOptionsUI::Refresh() {
    data_ = Data::GetInstance();
    // Without Data the controls and the mark keep their present look.
    if (data_ == nullptr) {
        return;
    }
    if (flashingValue) {
        flashingValue->SetText(
            Language::GetTranslation(data_->IsFlashingReduced() ? OptionsUI::kOnKey : OptionsUI::kOffKey));
    }
    if (brightnessSlider) {
        // Set without notifying, so that showing the page doesn't run OnBrightnessUpdate and save
        // again.
        brightnessSlider->SetValueWithoutNotify(data_->GetBrightness());
    }
    ShowBrightness(data_->GetBrightness());
}

void DisplayOptionsUI::ShowBrightness(float brightness) {
    if (calibrationMark) {
        // Starts from the fixed kMarkLevel each time, not from the mark's present colour, so
        // moving the slider back and forth doesn't build up a drift.
        const float grey = Postprocessing::ApplyBrightness(kMarkLevel, brightness);
        calibrationMark->SetColor({grey, grey, grey, 1.0F});
    }
}

void DisplayOptionsUI::OnFlashingToggle() {
    if (data_ != nullptr) {
        data_->UpdateFlashingReduced(!data_->IsFlashingReduced());
        data_->Save();
        // Reads the setting back from Data, so the label shows what is stored.
        Refresh();
    }
}

void DisplayOptionsUI::OnBrightnessUpdate() {
    if (data_ == nullptr || !brightnessSlider) {
        return;
    }
    const float brightness = data_->UpdateBrightness(brightnessSlider->GetValue());
    data_->Save();
    ShowBrightness(brightness);
    // The view may have no Postprocessing; the setting is then still saved and shown on the mark.
    if (Postprocessing* post = Postprocessing::GetInstance()) {
        post->SetBrightness(brightness);
    }
}

}  // namespace game

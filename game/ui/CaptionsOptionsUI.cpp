/*
 * Carries the caption settings between the page's controls, Data and the captions on screen. A
 * control's handler writes the new value to Data, saves it and calls ApplyEverywhere, which reads
 * the style back from Data for the live captions and for the two sample boxes. Refresh goes the
 * other way, from Data to the controls. It also sets data_, so the handlers do nothing until a
 * Refresh has found a Data.
 */
#include "game/ui/CaptionsOptionsUI.h"

#include <cmath>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"
#include "game/core/Language.h"
#include "game/ui/OptionsUI.h"
#include "game/ui/SoundCaptions.h"
#include "game/ui/Subtitles.h"
#include "game/ui/UI.h"

namespace game {
namespace {

void ShowSwitch(const engine::ComponentRef<engine::Text>& label, bool on) {
    if (label) {
        label->SetText(Language::GetTranslation(on ? OptionsUI::kOnKey : OptionsUI::kOffKey));
    }
}

}  // namespace

void CaptionsOptionsUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("sizeSlider", sizeSlider);
    fields("sizeValue", sizeValue);
    fields("plateButton", plateButton);
    fields("plateValue", plateValue);
    fields("soundsButton", soundsButton);
    fields("soundsValue", soundsValue);
    fields("previewSubtitle", previewSubtitle);
    fields("previewSubtitlePlate", previewSubtitlePlate);
    fields("previewLine", previewLine);
    fields("previewLinePlate", previewLinePlate);
}

void CaptionsOptionsUI::OnCreate() {
    // The samples take their margins from the real subtitles and caption line, so their plates are
    // fitted with the same border.
    previewSubtitleBox_.Bind(previewSubtitle.get(), previewSubtitlePlate.get(), Subtitles::kMargin);
    previewLineBox_.Bind(previewLine.get(), previewLinePlate.get(), SoundCaptions::kMargin);
    Wire();
}

void CaptionsOptionsUI::OnActivate() {
    Refresh();
}

void CaptionsOptionsUI::Wire() {
    // Only the first call gets past this check, so the handlers are registered in a single pass.
    if (wired_) {
        return;
    }
    wired_ = true;
    const auto key = engine::CallbackId::Key(this);
    if (sizeSlider) {
        // The value passed in is ignored: OnSizeUpdate reads the slider itself and rounds what it
        // finds.
        sizeSlider->onValueChanged.AddWithId(key, [this](float) { OnSizeUpdate(); });
    }
    if (plateButton) {
        plateButton->onClick.AddWithId(key, [this] { OnPlateToggle(); });
    }
    if (soundsButton) {
        soundsButton->onClick.AddWithId(key, [this] { OnSoundsToggle(); });
    }
}

void CaptionsOptionsUI::Refresh() {
    data_ = Data::GetInstance();
    if (data_ == nullptr) {
        return;
    }
    if (sizeSlider) {
        // Set without notifying, as a notification would run OnSizeUpdate and save and apply again
        // the value that was just read.
        sizeSlider->SetValueWithoutNotify(static_cast<float>(data_->GetCaptionSize()));
    }
    // The sample is written in the language of the moment, which the Options panel may just have changed.
    if (previewSubtitle) {
        previewSubtitle->SetText(Language::GetTranslation(kPreviewKey));
    }
    if (previewLine) {
        previewLine->SetText("[" + Language::GetTranslation(kPreviewSound) + ", " +
                             Language::GetTranslation(kPreviewDirection) + "]");
    }
    // Runs after the sample texts are set, because Apply fits the plates to those texts.
    ShowValues();
}

void CaptionsOptionsUI::ShowValues() {
    if (data_ == nullptr) {
        return;
    }
    if (sizeValue) {
        // The step number completes the translation key: step 2 looks up "captions_size_2".
        sizeValue->SetText(
            Language::GetTranslation(kSizeKeyPrefix + std::to_string(data_->GetCaptionSize())));
    }
    ShowSwitch(plateValue, data_->HasCaptionPlate());
    ShowSwitch(soundsValue, data_->AreSoundCaptionsOn());
    const CaptionStyle style = CaptionStyle::Stored(data_);
    previewSubtitleBox_.Apply(style);
    previewLineBox_.Apply(style);
}

void CaptionsOptionsUI::ApplyEverywhere() {
    const CaptionStyle style = CaptionStyle::Stored(data_);
    if (Subtitles* subtitles = Subtitles::GetInstance()) {
        subtitles->ApplyStyle(style);
    }
    const UI* ui = UI::GetInstance();
    if (ui != nullptr && ui->soundCaptions) {
        ui->soundCaptions->ApplyStyle(style);
        // The on/off switch for sound captions is no part of CaptionStyle, so it is handed over
        // separately.
        ui->soundCaptions->SetOn(data_->AreSoundCaptionsOn());
    }
    // The sample is updated even when neither live display exists.
    ShowValues();
}

void CaptionsOptionsUI::OnSizeUpdate() {
    if (data_ == nullptr || !sizeSlider) {
        return;
    }
    // Rounds before the cast, which alone would cut 1.9 down to 1 instead of giving step 2.
    data_->UpdateCaptionSize(static_cast<int>(std::lround(sizeSlider->GetValue())));
    data_->Save();
    ApplyEverywhere();
}

void CaptionsOptionsUI::OnPlateToggle() {
    if (data_ != nullptr) {
        data_->UpdateCaptionPlate(!data_->HasCaptionPlate());
        data_->Save();
        ApplyEverywhere();
    }
}

void CaptionsOptionsUI::OnSoundsToggle() {
    if (data_ != nullptr) {
        data_->UpdateSoundCaptions(!data_->AreSoundCaptionsOn());
        data_->Save();
        ApplyEverywhere();
    }
}

}  // namespace game

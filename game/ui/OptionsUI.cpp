/*
 * Connects the panel's sliders and buttons to the stored settings in Data. Values flow two ways:
 * Refresh copies the stored ones into the controls silently, and the handler of a changed control
 * writes its new value to Data, saves, and updates what is shown. The handlers that change a
 * setting do nothing while data_ is null, so Refresh, run on activation, has to come before they
 * can take effect. Wiring happens once, while refreshing is repeated on each activation.
 */
#include "game/ui/OptionsUI.h"

#include <cmath>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Language.h"
#include "game/player/Player.h"

namespace game {
namespace {

// The first text among the node's descendants.
engine::Text* FirstText(const engine::Node& node) {
    // Starts at the children, so a text on the node itself is passed over; the first child whose
    // subtree yields one wins, and null means none did.
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
        if (engine::Text* text = node.GetChild(i).GetComponentInChildren<engine::Text>(true)) {
            return text;
        }
    }
    return nullptr;
}

void ShowSwitch(const engine::ComponentRef<engine::Text>& label, bool on) {
    if (label) {
        label->SetText(Language::GetTranslation(on ? OptionsUI::kOnKey : OptionsUI::kOffKey));
    }
}

}  // namespace

void OptionsUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("fieldOfViewSlider", fieldOfViewSlider);
    fields("fieldOfViewValue", fieldOfViewValue);
    fields("headBobSlider", headBobSlider);
    fields("shakeSlider", shakeSlider);
    fields("invertButton", invertButton);
    fields("invertValue", invertValue);
    fields("vibrationButton", vibrationButton);
    fields("vibrationValue", vibrationValue);
    fields("languageButtons", languageButtons);
    fields("languages", languages);
    fields("controlsButton", controlsButton);
    fields("controlsPage", controlsPage);
    fields("phoneButton", phoneButton);
    fields("phonePage", phonePage);
}

void OptionsUI::OnCreate() {
    Wire();
}

void OptionsUI::OnActivate() {
    Refresh();
}

// A second call returns at the flag, so no handler is added twice. Each control is optional: one
// left unset is skipped and the rest still work.
void OptionsUI::Wire() {
    if (wired_) {
        return;
    }
    wired_ = true;
    const auto key = engine::CallbackId::Key(this);
    if (fieldOfViewSlider) {
        fieldOfViewSlider->onValueChanged.AddWithId(key, [this](float) { OnFieldOfViewUpdate(); });
    }
    if (headBobSlider) {
        headBobSlider->onValueChanged.AddWithId(key, [this](float) { OnHeadBobUpdate(); });
    }
    if (shakeSlider) {
        shakeSlider->onValueChanged.AddWithId(key, [this](float) { OnShakeUpdate(); });
    }
    if (invertButton) {
        invertButton->onClick.AddWithId(key, [this] { OnInvertToggle(); });
    }
    if (vibrationButton) {
        vibrationButton->onClick.AddWithId(key, [this] { OnVibrationToggle(); });
    }
    if (controlsButton) {
        controlsButton->onClick.AddWithId(key, [this] {
            if (controlsPage) {
                controlsPage->SetActive(true);
            }
        });
    }
    if (phoneButton) {
        phoneButton->onClick.AddWithId(key, [this] {
            if (phonePage) {
                phonePage->SetActive(true);
            }
        });
    }
    // Button i selects languages[i], so the loop ends with the shorter list: with 5 buttons and 4
    // codes the fifth gets no handler. The lambda keeps its own copy of the code and does not
    // depend on the list afterwards.
    for (std::size_t i = 0; i < languageButtons.size() && i < languages.size(); ++i) {
        if (!languageButtons[i]) {
            continue;
        }
        if (auto* button = languageButtons[i]->GetNode().GetComponent<engine::Button>()) {
            button->onClick.AddWithId(key, [this, code = languages[i]] { OnLanguageSelect(code); });
        }
    }
}

void OptionsUI::Refresh() {
    data_ = Data::GetInstance();
    if (data_ == nullptr) {
        return;
    }
    if (fieldOfViewSlider) {
        // The silent setter keeps the handler from running, which would save to Data merely
        // because the panel was shown.
        fieldOfViewSlider->SetValueWithoutNotify(data_->GetFieldOfView());
    }
    ShowFieldOfView(data_->GetFieldOfView());
    if (headBobSlider) {
        headBobSlider->SetValueWithoutNotify(data_->GetHeadBobScale());
    }
    if (shakeSlider) {
        shakeSlider->SetValueWithoutNotify(data_->GetCameraShakeScale());
    }
    ShowSwitches();
    PaintLanguages();
}

void OptionsUI::ShowSwitches() {
    if (data_ != nullptr) {
        ShowSwitch(invertValue, data_->IsLookInverted());
        ShowSwitch(vibrationValue, data_->IsVibrationEnabled());
    }
}

void OptionsUI::ShowFieldOfView(float degrees) {
    if (fieldOfViewValue) {
        // Rounded rather than cut off, so 74.6 shows as 75.
        fieldOfViewValue->SetText(std::to_string(static_cast<int>(std::lround(degrees))));
    }
}

void OptionsUI::PaintLanguages() {
    const std::string& current = data_ != nullptr ? data_->GetLanguage() : std::string();
    for (std::size_t i = 0; i < languageButtons.size(); ++i) {
        if (!languageButtons[i]) {
            continue;
        }
        // The range test comes first, so a button without a code never reads past the list and
        // takes the other colour.
        const glm::vec4 color = i < languages.size() && languages[i] == current ? kChosenColor : kOtherColor;
        languageButtons[i]->SetColor(color);
        if (engine::Text* text = FirstText(languageButtons[i]->GetNode())) {
            text->SetColor(color);
        }
    }
}

void OptionsUI::OnFieldOfViewUpdate() {
    if (data_ == nullptr || !fieldOfViewSlider) {
        return;
    }
    // The label shows what Data returns, not the raw slider value, so it agrees with the setting
    // if Data adjusts it.
    const float degrees = data_->UpdateFieldOfView(fieldOfViewSlider->GetValue());
    data_->Save();
    ShowFieldOfView(degrees);
    const Game* game = Game::GetInstance();
    if (Player* player = game != nullptr ? game->GetPlayer() : nullptr) {
        player->ApplyPlayFieldOfView();
    }
}

void OptionsUI::OnHeadBobUpdate() {
    if (data_ != nullptr && headBobSlider) {
        data_->UpdateHeadBobScale(headBobSlider->GetValue());
        data_->Save();
    }
}

void OptionsUI::OnShakeUpdate() {
    if (data_ != nullptr && shakeSlider) {
        data_->UpdateCameraShakeScale(shakeSlider->GetValue());
        data_->Save();
    }
}

void OptionsUI::OnInvertToggle() {
    if (data_ != nullptr) {
        data_->UpdateLookInverted(!data_->IsLookInverted());
        data_->Save();
        ShowSwitches();
    }
}

void OptionsUI::OnVibrationToggle() {
    if (data_ != nullptr) {
        data_->UpdateVibrationEnabled(!data_->IsVibrationEnabled());
        data_->Save();
        ShowSwitches();
    }
}

void OptionsUI::OnLanguageSelect(const std::string& code) {
    if (data_ == nullptr) {
        return;
    }
    // The strings are reloaded before the texts are translated, since translating first would
    // still use the old language. When UpdateLanguage returns false, saving and translating are
    // skipped.
    if (data_->UpdateLanguage(code)) {
        data_->Save();
        if (Language* language = Language::GetInstance()) {
            language->ApplyLanguage();
        }
        Language::TranslateAll();
    }
    // Runs after the reload because the on and off words are fetched by code and have to come from
    // the new language.
    ShowSwitches();
    PaintLanguages();
}

}  // namespace game

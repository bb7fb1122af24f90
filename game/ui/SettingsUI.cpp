/*
 * Links the difficulty buttons and three sliders to the stored settings. The first start wires the
 * handlers and then loads the stored values; after that each handler passes its value to Data,
 * saves it, and for difficulty and the two volumes also tells the running Game or Sounds when
 * there is one. currentDifficultyButton_ remembers which button is highlighted, so that a new
 * choice can repaint the old one.
 */
#include "game/ui/SettingsUI.h"

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"

namespace game {
namespace {

// The first text among the node's descendants.
engine::Text* FirstText(const engine::Node& node) {
    for (std::size_t i = 0; i < node.GetChildCount(); ++i) {
        if (engine::Text* text = node.GetChild(i).GetComponentInChildren<engine::Text>(true)) {
            return text;
        }
    }
    return nullptr;
}

}  // namespace

void SettingsUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("difficultyButtons", difficultyButtons);
    fields("soundsSlider", soundsSlider);
    fields("musicSlider", musicSlider);
    fields("sensetivitySlider", sensetivitySlider);
}

void SettingsUI::OnStart() {
    if (isOpened_) {
        return;
    }
    isOpened_ = true;
    // The handlers are in place before Init sets the sliders, so a notification from SetValue
    // reaches them and passes the stored volumes on to Sounds.
    Wire();
    Init();
}

void SettingsUI::Wire() {
    for (std::size_t i = 0; i < difficultyButtons.size(); ++i) {
        if (!difficultyButtons[i]) {
            continue;
        }
        if (auto* button = difficultyButtons[i]->GetNode().GetComponent<engine::Button>()) {
            // The button's place in the list is its level, and the copy in the lambda keeps it:
            // the third button selects level 2.
            const int level = static_cast<int>(i);
            button->onClick.AddWithId(engine::CallbackId::Key(this),
                                      [this, level] { OnDifficultySelect(level); });
        }
    }
    if (soundsSlider) {
        soundsSlider->onValueChanged.AddWithId(engine::CallbackId::Key(this),
                                               [this](float) { OnSoundsUpdate(); });
    }
    if (musicSlider) {
        musicSlider->onValueChanged.AddWithId(engine::CallbackId::Key(this),
                                              [this](float) { OnMusicUpdate(); });
    }
    if (sensetivitySlider) {
        sensetivitySlider->onValueChanged.AddWithId(engine::CallbackId::Key(this),
                                                    [this](float) { OnSensetivityUpdate(); });
    }
}

void SettingsUI::Init() {
    // Taken before the sliders are set, because the handlers return early while data_ is null.
    data_ = Data::GetInstance();
    difficultyButtonsText_.clear();
    for (const auto& image : difficultyButtons) {
        // A null is kept for a missing button or text, so that both lists share the same index.
        difficultyButtonsText_.push_back(image ? FirstText(image->GetNode()) : nullptr);
    }
    if (data_ == nullptr) {
        return;
    }
    currentDifficultyButton_ = data_->GetDifficulty();
    Paint(currentDifficultyButton_, kChosenColor);
    if (soundsSlider) {
        soundsSlider->SetValue(data_->GetSoundVolume());
    }
    if (musicSlider) {
        musicSlider->SetValue(data_->GetMusicVolume());
    }
    if (sensetivitySlider) {
        sensetivitySlider->SetValue(data_->GetCameraSensetivity());
    }
}

void SettingsUI::Paint(int difficulty, glm::vec4 color) {
    // A level with no button is ignored: with three buttons, -1 and 3 paint nothing.
    if (difficulty < 0 || static_cast<std::size_t>(difficulty) >= difficultyButtons.size()) {
        return;
    }
    const auto index = static_cast<std::size_t>(difficulty);
    if (difficultyButtons[index]) {
        difficultyButtons[index]->SetColor(color);
    }
    if (index < difficultyButtonsText_.size() && difficultyButtonsText_[index] != nullptr) {
        difficultyButtonsText_[index]->SetColor(color);
    }
}

void SettingsUI::OnDifficultySelect(int difficulty) {
    if (data_ == nullptr) {
        return;
    }
    // The old button has to be repainted before the index is overwritten. Choosing the same level
    // again turns it white and then green, so it ends up highlighted.
    Paint(currentDifficultyButton_, kOtherColor);
    currentDifficultyButton_ = difficulty;
    data_->UpdateDifficulty(difficulty);
    // Data already holds the new level when the game is told.
    if (Game* game = Game::GetInstance()) {
        game->OnDifficultyChangedNofity(difficulty);
    }
    data_->Save();
    Paint(currentDifficultyButton_, kChosenColor);
}

void SettingsUI::OnSoundsUpdate() {
    if (data_ == nullptr || !soundsSlider) {
        return;
    }
    const float value = soundsSlider->GetValue();
    // Without a Sounds instance the volume is still stored and saved.
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->UpdateSoundsVolume(value);
    }
    data_->UpdateSoundVolume(value);
    data_->Save();
}

void SettingsUI::OnMusicUpdate() {
    if (data_ == nullptr || !musicSlider) {
        return;
    }
    const float value = musicSlider->GetValue();
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->UpdateMusicVolume(value);
    }
    data_->UpdateMusicVolume(value);
    data_->Save();
}

void SettingsUI::OnSensetivityUpdate() {
    if (data_ == nullptr || !sensetivitySlider) {
        return;
    }
    data_->UpdateSensetivity(sensetivitySlider->GetValue());
    data_->Save();
}

}  // namespace game

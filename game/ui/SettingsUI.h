#ifndef GAME_UI_SETTINGSUI_H
#define GAME_UI_SETTINGSUI_H

#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class UiImage;
class Slider;
class Text;
}  // namespace engine

namespace game {

class Data;

// The settings panel: one button per difficulty level ("settings.difficulty0" and on, in level order)
// with the chosen one green, and the sliders "settings.sound", "settings.music" and
// "settings.sensitivity". Every change is applied at once, stored and saved.
class SettingsUI final : public engine::Component {
public:
    static constexpr glm::vec4 kChosenColor{0.0F, 1.0F, 0.0F, 1.0F};
    static constexpr glm::vec4 kOtherColor{1.0F, 1.0F, 1.0F, 1.0F};

    void DescribeFields(engine::FieldVisitor& fields) override;
    // The first time the panel shows: wires the controls and runs Init.
    void OnStart() override;

    // Takes the settings, finds the buttons' texts, highlights the stored difficulty and sets the
    // sliders to the stored values.
    void Init();
    void OnDifficultySelect(int difficulty);
    void OnSoundsUpdate();
    void OnMusicUpdate();
    void OnSensetivityUpdate();

    int GetCurrentDifficulty() const { return currentDifficultyButton_; }
    bool IsOpened() const { return isOpened_; }

    std::vector<engine::ComponentRef<engine::UiImage>> difficultyButtons;
    engine::ComponentRef<engine::Slider> soundsSlider;
    engine::ComponentRef<engine::Slider> musicSlider;
    engine::ComponentRef<engine::Slider> sensetivitySlider;

private:
    void Wire();
    void Paint(int difficulty, glm::vec4 color);

    std::vector<engine::Text*> difficultyButtonsText_;
    int currentDifficultyButton_ = 0;
    Data* data_ = nullptr;
    bool isOpened_ = false;
};

}  // namespace game

#endif

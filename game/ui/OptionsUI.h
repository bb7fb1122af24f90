#ifndef GAME_UI_OPTIONSUI_H
#define GAME_UI_OPTIONSUI_H

#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Button;
class Slider;
class Text;
class UiImage;
}  // namespace engine

namespace game {

class Data;

// The Options panel, opened over the settings or the pause panel: the field of view of play
// ("options.fov"), head bob and camera shake down to off ("options.headbob", "options.shake"),
// inverted vertical look ("options.invert"), vibration ("options.vibration") and the language (one
// button per code of `languages`, "options.language.en" and on, the chosen one green), and the touch
// and battery page ("options.phone", opening `phonePage` over this panel). Each change
// is applied at once, stored and saved. Every time it shows, its controls take the stored values.
// "options.controls" opens the Controls page (`controlsPage`) over it.
class OptionsUI final : public engine::Component {
public:
    static constexpr glm::vec4 kChosenColor{0.0F, 1.0F, 0.0F, 1.0F};
    static constexpr glm::vec4 kOtherColor{1.0F, 1.0F, 1.0F, 1.0F};
    static constexpr const char* kOnKey = "options_on";
    static constexpr const char* kOffKey = "options_off";

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;
    void OnActivate() override;

    // Sets every control to the stored value without storing anything.
    void Refresh();
    void OnFieldOfViewUpdate();
    void OnHeadBobUpdate();
    void OnShakeUpdate();
    void OnInvertToggle();
    void OnVibrationToggle();
    // Stores the language, reloads the strings and translates every text at once.
    void OnLanguageSelect(const std::string& code);

    engine::ComponentRef<engine::Slider> fieldOfViewSlider;
    engine::ComponentRef<engine::Text> fieldOfViewValue;
    engine::ComponentRef<engine::Slider> headBobSlider;
    engine::ComponentRef<engine::Slider> shakeSlider;
    engine::ComponentRef<engine::Button> invertButton;
    engine::ComponentRef<engine::Text> invertValue;
    engine::ComponentRef<engine::Button> vibrationButton;
    engine::ComponentRef<engine::Text> vibrationValue;
    std::vector<engine::ComponentRef<engine::UiImage>> languageButtons;
    std::vector<std::string> languages;
    engine::ComponentRef<engine::Button> controlsButton;
    engine::NodeRef controlsPage;
    // "options.phone" opens the touch and battery page over this panel.
    engine::ComponentRef<engine::Button> phoneButton;
    engine::NodeRef phonePage;

private:
    void Wire();
    void ShowSwitches();
    void ShowFieldOfView(float degrees);
    void PaintLanguages();

    Data* data_ = nullptr;
    bool wired_ = false;
};

}  // namespace game

#endif

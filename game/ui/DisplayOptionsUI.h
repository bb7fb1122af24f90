#ifndef GAME_UI_DISPLAYOPTIONSUI_H
#define GAME_UI_DISPLAYOPTIONSUI_H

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

// The Display page of the options ("options.display" opens it, "display.back" closes it): reduce
// flashing on or off ("display.flashing", see FlashLimiter) and the brightness of the view
// ("display.brightness", 0.5 to 1.5, 1 as made) beside its calibration picture: a dark mark on black,
// drawn through the same curve as the view, which is barely visible at the right setting. Each change
// is applied at once, stored and saved; every time the page shows, its controls take the stored values.
class DisplayOptionsUI final : public engine::Component {
public:
    // The mark's grey before the brightness: the darkest detail the building's rooms rely on.
    static constexpr float kMarkLevel = 0.035F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;
    void OnActivate() override;

    void Refresh();
    void OnFlashingToggle();
    void OnBrightnessUpdate();

    engine::ComponentRef<engine::Button> flashingButton;
    engine::ComponentRef<engine::Text> flashingValue;
    engine::ComponentRef<engine::Slider> brightnessSlider;
    engine::ComponentRef<engine::UiImage> calibrationMark;

private:
    void Wire();
    void ShowBrightness(float brightness);

    Data* data_ = nullptr;
    bool wired_ = false;
};

}  // namespace game

#endif

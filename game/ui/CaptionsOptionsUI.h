#ifndef GAME_UI_CAPTIONSOPTIONSUI_H
#define GAME_UI_CAPTIONSOPTIONSUI_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/ui/CaptionBox.h"

namespace engine {
class Button;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace game {

class Data;

// The Captions page, opened from the Options panel ("options.captions", back with "captions.back"):
// the subtitles' size in three steps ("captions.size", a slider of 0 small, 1 medium, 2 large), the
// plate behind them ("captions.plate") and the caption line for sounds ("captions.sounds"). Each change
// is stored, saved and applied at once to the subtitles, the caption line and the page's own sample of
// both. Every time it shows, its controls take the stored values.
class CaptionsOptionsUI final : public engine::Component {
public:
    static constexpr const char* kSizeKeyPrefix = "captions_size_";
    static constexpr const char* kPreviewKey = "captions_preview";
    static constexpr const char* kPreviewSound = "captions_steps";
    static constexpr const char* kPreviewDirection = "captions_left";

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;
    void OnActivate() override;

    // Sets every control to the stored value without storing anything.
    void Refresh();
    void OnSizeUpdate();
    void OnPlateToggle();
    void OnSoundsToggle();

    engine::ComponentRef<engine::Slider> sizeSlider;
    engine::ComponentRef<engine::Text> sizeValue;
    engine::ComponentRef<engine::Button> plateButton;
    engine::ComponentRef<engine::Text> plateValue;
    engine::ComponentRef<engine::Button> soundsButton;
    engine::ComponentRef<engine::Text> soundsValue;
    engine::ComponentRef<engine::Text> previewSubtitle;
    engine::ComponentRef<engine::RectTransform> previewSubtitlePlate;
    engine::ComponentRef<engine::Text> previewLine;
    engine::ComponentRef<engine::RectTransform> previewLinePlate;

private:
    void Wire();
    void ShowValues();
    // Hands the stored look to the subtitles, the caption line and the sample.
    void ApplyEverywhere();

    Data* data_ = nullptr;
    CaptionBox previewSubtitleBox_;
    CaptionBox previewLineBox_;
    bool wired_ = false;
};

}  // namespace game

#endif

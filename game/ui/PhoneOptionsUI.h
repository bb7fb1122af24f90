#ifndef GAME_UI_PHONEOPTIONSUI_H
#define GAME_UI_PHONEOPTIONSUI_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class Button;
class Slider;
class Text;
}  // namespace engine

namespace game {

struct PhoneSettings;

// The "Touch & battery" page of the Options panel: the touch controls' size in three steps
// ("touch.size"), their opacity ("touch.opacity"), the left-handed mirror ("touch.leftHanded"), the
// margin kept clear of notches and rounded corners ("touch.safeArea", in centimetres; a platform that
// reports its own margin overrides it), the frame cap ("battery.frameCap": none, 30, 60) and back
// ("phone.back"). Each change is applied at once (the running touch panel is laid out again, the frame
// rate set), stored and saved. Every time it shows, its controls take the stored values.
class PhoneOptionsUI final : public engine::Component {
public:
    static constexpr const char* kSizeKeys[3] = {"phone_size_small", "phone_size_medium", "phone_size_large"};
    static constexpr const char* kNoCapKey = "phone_cap_none";
    static constexpr const char* kCentimetreKey = "phone_cm";

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;
    void OnActivate() override;

    // Sets every control to the stored value without storing anything.
    void Refresh();
    void OnSizeUpdate();
    void OnOpacityUpdate();
    void OnLeftHandedToggle();
    void OnSafeAreaUpdate();
    void OnFrameCapCycle();
    void OnBack();

    engine::ComponentRef<engine::Slider> sizeSlider;
    engine::ComponentRef<engine::Text> sizeValue;
    engine::ComponentRef<engine::Slider> opacitySlider;
    engine::ComponentRef<engine::Text> opacityValue;
    engine::ComponentRef<engine::Button> leftHandedButton;
    engine::ComponentRef<engine::Text> leftHandedValue;
    engine::ComponentRef<engine::Slider> safeAreaSlider;
    engine::ComponentRef<engine::Text> safeAreaValue;
    engine::ComponentRef<engine::Button> frameCapButton;
    engine::ComponentRef<engine::Text> frameCapValue;
    engine::ComponentRef<engine::Button> backButton;

private:
    void Wire();
    PhoneSettings Stored() const;
    // Stores, saves and applies the settings, and shows them.
    void Change(const PhoneSettings& settings);
    void Show(const PhoneSettings& settings);

    bool wired_ = false;
};

}  // namespace game

#endif

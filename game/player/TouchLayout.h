#ifndef GAME_PLAYER_TOUCHLAYOUT_H
#define GAME_PLAYER_TOUCHLAYOUT_H

#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"

namespace engine {
class RectTransform;
}  // namespace engine

namespace game {

struct PhoneSettings;

// Lays the touch panel out as the player set it, on the panel's node: the size step, the opacity, a
// left-handed mirror (the stick's and the look pad's halves swap, the buttons of the lower half go to
// the other side while the pause keeps its top corner), a
// margin clear of notches and rounded corners (the platform's, where it reports one, else the setting's
// centimetres) and no button smaller than the least touch target at the display's density. Each
// control is placed from where the content put it, so a layout applied again gives the same; a button
// keeps its distance from the screen corner nearest to it, scaled with the controls.
class TouchLayout final : public engine::Component {
public:
    // The least side of a touch target.
    static constexpr float kMinTargetCm = 0.96F;
    // A phone's density, where the display reports none: the usual high-density phone screen.
    static constexpr float kPhoneDotsPerInch = 320.0F;
    static constexpr float kCmPerInch = 2.54F;

    // The least side of a touch target in screen pixels at a display density (a phone's when none, or
    // no usable one, is given).
    static float MinTargetPixels(std::optional<float> dotsPerInch);
    // How much the buttons' places and sizes are scaled: the size step's scale, raised until the largest
    // button's side (in canvas units) reaches the least one. A smaller button grows on to the least side
    // where it stands, so the cluster keeps its spacing.
    static float LayoutScale(float stepScale, float largestSide, float leastSide);

    // Takes the controls' places from the content and lays them out from the stored settings.
    void OnStart() override;
    // Lays out again when the screen's size (and with it the canvas's scale) changed.
    void OnFrame(float deltaTime) override;

    // Lays the panel out from the stored settings.
    void Apply();
    void Apply(const PhoneSettings& settings);

    // The buttons' scale as last laid out.
    float GetScale() const { return scale_; }

private:
    struct Placement {
        engine::RectTransform* rect = nullptr;
        glm::vec2 anchorMin{0.0F};
        glm::vec2 anchorMax{0.0F};
        glm::vec2 pivot{0.5F};
        glm::vec2 position{0.0F};
        glm::vec2 size{0.0F};
    };
    void Record();
    void Place(const Placement& placement, const PhoneSettings& settings, glm::vec2 canvas, glm::vec4 insets,
               float leastSide) const;
    // The margins (left, bottom, right, top) in canvas units.
    glm::vec4 Insets(const PhoneSettings& settings, float pixelsPerCm, float canvasScale) const;

    std::vector<Placement> placements_;
    glm::vec2 laidOutFor_{0.0F};
    float scale_ = 1.0F;
};

}  // namespace game

#endif

#ifndef GAME_RENDERING_POSTPROCESSING_H
#define GAME_RENDERING_POSTPROCESSING_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/base/Singleton.h"
#include "game/rendering/BlitRendererFeature.h"

namespace game {

// The game's hold on the full-screen effects: the static noise over the view (its "_Amount", 0 none,
// 1 the screen drowned in noise) and the chromatic aberration ("_AmountX", "_AmountY"), which the story
// drives, and the film look (a vignette and a faint grain, "_Vignette" and "_Grain"), always on at the
// strength the post quality gives. The amounts go to the passes' shared materials, so they stay until the
// next write and apply to every camera.
class Postprocessing final : public engine::Component, public Singleton<Postprocessing> {
public:
    // How many times a second the grains of static change (the static-noise and white-noise shaders'
    // "_GrainRate"), kept down by FlashLimiter while flashing is reduced.
    static constexpr float kGrainRate = 24.0F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override { RegisterInstance(); }
    // Takes the materials from the passes, sets the noise to 0 and the film look to the stored quality.
    void OnStart() override;

    // The film look's strengths at each post quality (0 off, 1 low, 2 high).
    struct FilmLook {
        float vignette = 0.0F;
        float grain = 0.0F;
    };
    static constexpr std::array<FilmLook, 3> kFilmLooks = {{{0.0F, 0.0F}, {0.45F, 0.0F}, {0.45F, 0.045F}}};
    // The look of `quality`, clamped to 0..2.
    static const FilmLook& FilmLookOf(int quality) {
        return kFilmLooks[static_cast<std::size_t>(std::clamp(quality, 0, 2))];
    }
    // Sets the film look of `quality` (clamped to 0..2); off leaves its pass out of the frame.
    void ApplyPostQuality(int quality);
    int GetPostQuality() const { return postQuality_; }

    // Static noise and aberration 0: nothing of a run stays on the menu's picture.
    void Clear();
    // Switch the passes on or off in the pipeline (nothing without the pass).
    void EnableStaticNoise(bool enable);
    void EnableChromaticAberration(bool enable);
    // "_Amount" = amount on the static-noise material.
    void SetStaticNoiseAmount(float amount);
    // The last amount set (kept also when there is no material, as in runs without a renderer).
    float GetStaticNoiseAmount() const { return staticNoiseAmount_; }
    // "_AmountX" = amount.
    void SetChromaticAberrationAmount(float amount);
    // "_AmountX" = amountX, "_AmountY" = amountY.
    void SetChromaticAberrationAmount(float amountX, float amountY);
    // The last aberration set, kept as the noise's is.
    glm::vec2 GetChromaticAberrationAmount() const { return aberration_; }
    // The player's brightness over the view (Data::GetBrightness; 1 leaves the picture as made): the
    // brightness pass's "_Lift" = brightness - 1. Taken from the settings when the object starts.
    void SetBrightness(float brightness);
    float GetBrightness() const { return brightness_; }
    // What the brightness pass makes of a channel value (0 to 1): value ^ (1 / brightness).
    static float ApplyBrightness(float value, float brightness);

    engine::ComponentRef<BlitRendererFeature> staticNoise;
    std::shared_ptr<engine::Material> staticNoiseMaterial;
    engine::ComponentRef<BlitRendererFeature> chromaticAberration;
    std::shared_ptr<engine::Material> chromaticAberrationMaterial;
    engine::ComponentRef<BlitRendererFeature> filmLook;
    std::shared_ptr<engine::Material> filmLookMaterial;
    engine::ComponentRef<BlitRendererFeature> brightness;
    std::shared_ptr<engine::Material> brightnessMaterial;

private:
    int postQuality_ = 0;
    float staticNoiseAmount_ = 0.0F;
    glm::vec2 aberration_{0.0F};
    float brightness_ = 1.0F;
};

}  // namespace game

#endif

#ifndef GAME_RENDERING_POSTPROCESSING_H
#define GAME_RENDERING_POSTPROCESSING_H

#include <glm/glm.hpp>
#include <memory>

#include "engine/render/Material.h"
#include "engine/scene/Component.h"
#include "game/base/Singleton.h"
#include "game/rendering/BlitRendererFeature.h"

namespace game {

// The game's hold on the two full-screen effects: the static noise over the view (its "_Amount", 0 none,
// 1 the screen drowned in noise) and the chromatic aberration ("_AmountX", "_AmountY"). The amounts go to
// the passes' shared materials, so they stay until the next write and apply to every camera.
class Postprocessing final : public engine::Component, public Singleton<Postprocessing> {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override { RegisterInstance(); }
    // Takes both materials from the passes, then sets the noise to 0.
    void OnStart() override;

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

    engine::ComponentRef<BlitRendererFeature> staticNoise;
    std::shared_ptr<engine::Material> staticNoiseMaterial;
    engine::ComponentRef<BlitRendererFeature> chromaticAberration;
    std::shared_ptr<engine::Material> chromaticAberrationMaterial;

private:
    float staticNoiseAmount_ = 0.0F;
    glm::vec2 aberration_{0.0F};
};

}  // namespace game

#endif

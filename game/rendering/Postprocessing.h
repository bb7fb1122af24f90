#ifndef GAME_RENDERING_POSTPROCESSING_H
#define GAME_RENDERING_POSTPROCESSING_H

#include "engine/scene/Component.h"
#include "game/core/Singleton.h"

namespace game {

// The full-screen static noise over the view.
class Postprocessing final : public engine::Component, public Singleton<Postprocessing> {
public:
    void OnCreate() override { RegisterInstance(); }

    // 0 no noise, 1 the screen drowned in it.
    void SetStaticNoiseAmount(float amount) { staticNoise_ = amount; }
    float GetStaticNoiseAmount() const { return staticNoise_; }
    // Back to a clean picture.
    void Clear() { staticNoise_ = 0.0F; }

private:
    float staticNoise_ = 0.0F;
};

}  // namespace game

#endif

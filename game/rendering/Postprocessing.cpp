/*
 * Keeps the requested strengths of the full-screen effects and writes them to the materials the
 * blit passes draw with. OnStart takes those materials from the passes and must run before the
 * setters can reach the picture; they store their value first and skip the material when there is
 * none, so the getters answer either way.
 */
#include "game/rendering/Postprocessing.h"

#include <algorithm>
#include <cmath>

#include "game/core/Data.h"
#include "game/rendering/FlashLimiter.h"

namespace game {

void Postprocessing::DescribeFields(engine::FieldVisitor& fields) {
    fields("staticNoise", staticNoise);
    fields("chromaticAberration", chromaticAberration);
    fields("filmLook", filmLook);
    fields("brightness", brightness);
}

void Postprocessing::OnStart() {
    if (staticNoise && staticNoise->blitPass) {
        staticNoiseMaterial = staticNoise->blitPass->blitMaterial;
    }
    if (chromaticAberration && chromaticAberration->blitPass) {
        chromaticAberrationMaterial = chromaticAberration->blitPass->blitMaterial;
    }
    if (filmLook && filmLook->blitPass) {
        filmLookMaterial = filmLook->blitPass->blitMaterial;
    }
    if (brightness && brightness->blitPass) {
        brightnessMaterial = brightness->blitPass->blitMaterial;
    }
    // Comes after the materials are taken, as a write without a material never reaches the shader.
    SetStaticNoiseAmount(0.0F);
    const Data* data = Data::GetInstance();
    ApplyPostQuality(data != nullptr ? data->GetPostQuality() : Data::kDefaultPostQuality);
    SetBrightness(data != nullptr ? data->GetBrightness() : Data::kDefaultBrightness);
}

void Postprocessing::ApplyPostQuality(int quality) {
    postQuality_ = std::clamp(quality, 0, 2);
    const FilmLook& look = FilmLookOf(postQuality_);
    if (filmLook) {
        filmLook->SetActive(postQuality_ > 0);
    }
    if (filmLookMaterial) {
        filmLookMaterial->SetFloat("_Vignette", look.vignette);
        filmLookMaterial->SetFloat("_Grain", look.grain);
    }
}

void Postprocessing::SetBrightness(float value) {
    brightness_ = value;
    if (brightnessMaterial) {
        // A brightness of 1.2 gives a lift of 0.2, and 1 gives 0.
        brightnessMaterial->SetFloat("_Lift", value - 1.0F);
    }
}

float Postprocessing::ApplyBrightness(float value, float brightness) {
    // At brightness 2, a value of 0.25 becomes 0.25 ^ 0.5 = 0.5; the floor of 0.01 prevents a
    // division by zero.
    return std::pow(std::clamp(value, 0.0F, 1.0F), 1.0F / std::max(brightness, 0.01F));
}

void Postprocessing::EnableStaticNoise(bool enable) {
    if (staticNoise) {
        staticNoise->SetActive(enable);
    }
}

void Postprocessing::EnableChromaticAberration(bool enable) {
    if (chromaticAberration) {
        chromaticAberration->SetActive(enable);
    }
}

void Postprocessing::SetStaticNoiseAmount(float amount) {
    staticNoiseAmount_ = amount;
    if (staticNoiseMaterial) {
        staticNoiseMaterial->SetFloat("_Amount", amount);
        // The rate is asked for on each write, so a changed flashing option takes effect at the
        // next amount set: 24 changes a second become 3 while limiting.
        staticNoiseMaterial->SetFloat("_GrainRate", FlashLimiter::FlickerRate(kGrainRate));
    }
}

void Postprocessing::Clear() {
    SetStaticNoiseAmount(0.0F);
    // The two-value form is needed here, since the one-value form leaves _AmountY as it was.
    SetChromaticAberrationAmount(0.0F, 0.0F);
}

void Postprocessing::SetChromaticAberrationAmount(float amount) {
    aberration_.x = amount;
    if (chromaticAberrationMaterial) {
        chromaticAberrationMaterial->SetFloat("_AmountX", amount);
    }
}

void Postprocessing::SetChromaticAberrationAmount(float amountX, float amountY) {
    aberration_ = {amountX, amountY};
    if (chromaticAberrationMaterial) {
        chromaticAberrationMaterial->SetFloat("_AmountX", amountX);
        chromaticAberrationMaterial->SetFloat("_AmountY", amountY);
    }
}

}  // namespace game

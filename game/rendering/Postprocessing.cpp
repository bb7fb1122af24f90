#include "game/rendering/Postprocessing.h"

namespace game {

void Postprocessing::DescribeFields(engine::FieldVisitor& fields) {
    fields("staticNoise", staticNoise);
    fields("chromaticAberration", chromaticAberration);
}

void Postprocessing::OnStart() {
    if (staticNoise && staticNoise->blitPass) {
        staticNoiseMaterial = staticNoise->blitPass->blitMaterial;
    }
    if (chromaticAberration && chromaticAberration->blitPass) {
        chromaticAberrationMaterial = chromaticAberration->blitPass->blitMaterial;
    }
    SetStaticNoiseAmount(0.0F);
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
    }
}

void Postprocessing::SetChromaticAberrationAmount(float amount) {
    if (chromaticAberrationMaterial) {
        chromaticAberrationMaterial->SetFloat("_AmountX", amount);
    }
}

void Postprocessing::SetChromaticAberrationAmount(float amountX, float amountY) {
    if (chromaticAberrationMaterial) {
        chromaticAberrationMaterial->SetFloat("_AmountX", amountX);
        chromaticAberrationMaterial->SetFloat("_AmountY", amountY);
    }
}

}  // namespace game

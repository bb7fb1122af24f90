#include "game/world/LampFlicker.h"

#include <functional>
#include <string>

#include "engine/content/ContentError.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "game/world/ContentParts.h"

namespace game {
namespace {

// A stutter's beats: the light is off or on this long at a time.
constexpr float kBeatMin = 0.04F;
constexpr float kBeatMax = 0.12F;

}  // namespace

LampFlicker::LampFlicker() = default;
LampFlicker::~LampFlicker() = default;

void LampFlicker::DescribeFields(engine::FieldVisitor& fields) {
    fields("_light", _light);
    fields("dimmest", dimmest);
    fields("calmMin", calmMin);
    fields("calmMax", calmMax);
    fields("stutter", stutter);
}

void LampFlicker::OnCreate() {
    RequirePart(*this, static_cast<bool>(_light), "LampFlicker", "_light");
    auto refuse = [this](const char* field, const char* fault) {
        const engine::Node& node = GetNode();
        throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                                   node.GetPath() + "/LampFlicker/" + field, fault);
    };
    if (!(calmMin > 0.0F)) {
        refuse("calmMin", "a calm spell lasts more than 0 s");
    }
    if (!(calmMax >= calmMin)) {
        refuse("calmMax", "the longest calm spell is at least calmMin");
    }
    if (!(stutter > 0.0F)) {
        refuse("stutter", "a stutter lasts more than 0 s");
    }
    if (!(dimmest >= 0.0F && dimmest <= 1.0F)) {
        refuse("dimmest", "a share of the light, from 0 to 1");
    }
}

void LampFlicker::OnStart() {
    bright_ = _light->GetIntensity();
    random_.Seed(std::hash<std::string>{}(GetNode().GetPath()));
    calmLeft_ = random_.Range(calmMin, calmMax);
}

void LampFlicker::OnFrame(float dt) {
    if (stutterLeft_ <= 0.0F) {
        calmLeft_ -= dt;
        if (calmLeft_ > 0.0F) {
            return;
        }
        stutterLeft_ = stutter;
        beatLeft_ = 0.0F;
    }
    stutterLeft_ -= dt;
    if (stutterLeft_ <= 0.0F) {
        Burn(true);
        calmLeft_ = random_.Range(calmMin, calmMax);
        return;
    }
    beatLeft_ -= dt;
    if (beatLeft_ <= 0.0F) {
        Burn(!lit_);
        beatLeft_ = random_.Range(kBeatMin, kBeatMax);
    }
}

void LampFlicker::Burn(bool lit) {
    lit_ = lit;
    _light->SetIntensity(lit ? bright_ : bright_ * dimmest);
}

}  // namespace game

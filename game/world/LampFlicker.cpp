/*
 * Runs a lamp through calm spells and short stutters, with a buzz that follows the light. OnCreate
 * checks the fields and builds the buzz, OnStart records the full intensity and draws the first
 * calm spell, and OnFrame counts the timers down. Both light changes and the loudness that goes
 * with them pass through Burn, which also keeps lit_ current for the next beat.
 */
#include "game/world/LampFlicker.h"

#include <functional>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/content/ContentError.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Sounds.h"
#include "game/rendering/FlashLimiter.h"
#include "game/world/ContentParts.h"

namespace game {
namespace {

// A stutter's beats: the light is off or on this long at a time.
constexpr float kBeatMin = 0.04F;
constexpr float kBeatMax = 0.12F;
// The buzz at full loudness this close to the tube.
constexpr float kBuzzNear = 1.0F;

}  // namespace

LampFlicker::LampFlicker() = default;
LampFlicker::~LampFlicker() = default;

void LampFlicker::DescribeFields(engine::FieldVisitor& fields) {
    fields("_light", _light);
    fields("dimmest", dimmest);
    fields("calmMin", calmMin);
    fields("calmMax", calmMax);
    fields("stutter", stutter);
    fields("buzz", buzz);
    fields("crackle", crackle);
    fields("buzzVolume", buzzVolume);
    fields("reach", reach);
}

void LampFlicker::OnCreate() {
    RequirePart(*this, static_cast<bool>(_light), "LampFlicker", "_light");
    // Throws, so the first bad field ends OnCreate and the message names the scene, node and
    // field.
    auto refuse = [this](const char* field, const char* fault) {
        const engine::Node& node = GetNode();
        throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                                   node.GetPath() + "/LampFlicker/" + field, fault);
    };
    // The checks are written as negated comparisons so that NaN is refused too: NaN > 0 is false,
    // and a plain calmMin <= 0 would let it through.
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
    if (!(buzzVolume >= 0.0F && buzzVolume <= 1.0F)) {
        refuse("buzzVolume", "a volume, from 0 to 1");
    }
    if (!(reach > kBuzzNear)) {
        refuse("reach", "the sound carries farther than 1 unit");
    }
    engine::AudioSystem* audio = GetWorld().GetServices().audio;
    // Without audio or a clip name buzz_ stays null, which the other methods check before using
    // it.
    if (audio != nullptr && !buzz.empty()) {
        const Sounds* sounds = Sounds::GetInstance();
        buzz_ = std::make_unique<engine::SoundSource>(audio->Device(), audio->GetClip(buzz),
                                                      sounds != nullptr ? sounds->soundsGroup : "sounds",
                                                      true, buzzVolume);
        buzz_->SetSpatial(engine::SpatialRange{kBuzzNear, reach});
    }
}

void LampFlicker::OnStart() {
    // Read before Burn first changes the light. Drops are scaled from this value, so they do not
    // compound.
    bright_ = _light->GetIntensity();
    // Seeded before the first draw, so the first calm spell already comes from the lamp's own
    // sequence.
    random_.Seed(std::hash<std::string>{}(GetNode().GetPath()));
    calmLeft_ = random_.Range(calmMin, calmMax);
}

void LampFlicker::OnDeactivate() {
    if (buzz_) {
        buzz_->Stop();
    }
}

bool LampFlicker::IsBuzzing() const {
    return buzz_ && buzz_->IsPlaying();
}

// The tube buzzes while its light burns; a light switched off is silent.
void LampFlicker::KeepBuzzing() {
    if (!buzz_) {
        return;
    }
    // Nobody hears it before the player is in the building (there is no listener in the menu).
    const engine::AudioSystem* audio = GetWorld().GetServices().audio;
    const bool burning = _light->IsActiveAndEnabled() && audio != nullptr && audio->HasListener();
    if (burning && !buzz_->IsPlaying()) {
        // The light may come on in the middle of a stutter's drop, so the starting volume follows
        // lit_.
        buzz_->SetVolume(lit_ ? buzzVolume : buzzVolume * dimmest);
        buzz_->SetPosition(GetNode().GetWorldPosition());
        buzz_->Play();
    } else if (!burning && buzz_->IsPlaying()) {
        buzz_->Stop();
    }
}

void LampFlicker::OnFrame(float dt) {
    KeepBuzzing();
    // A stutterLeft_ of 0 or less means a calm spell. When that runs out, control falls through
    // and the stutter begins in the same frame; beatLeft_ at 0 makes the first beat due at once.
    if (stutterLeft_ <= 0.0F) {
        calmLeft_ -= dt;
        if (calmLeft_ > 0.0F) {
            return;
        }
        stutterLeft_ = stutter;
        beatLeft_ = 0.0F;
    }
    stutterLeft_ -= dt;
    // A stutter ends lit whichever beat it was in. A frame as long as the whole stutter lands here
    // straight away, without a drop.
    if (stutterLeft_ <= 0.0F) {
        Burn(true);
        calmLeft_ = random_.Range(calmMin, calmMax);
        return;
    }
    beatLeft_ -= dt;
    // At most one change per frame. With stutter 0.7 and frames of 0.016 s, the first frame leaves
    // 0.684 s and a beat of -0.016, so the light drops now and holds for 0.04 to 0.12 s.
    if (beatLeft_ <= 0.0F) {
        // A drop held back by the flash limit leaves the lamp burning through this beat.
        if (!lit_ || FlashLimiter::MayFlash()) {
            Burn(!lit_);
        }
        beatLeft_ = random_.Range(kBeatMin, kBeatMax);
    }
}

void LampFlicker::Burn(bool lit) {
    // Compared before lit_ is overwritten: only a change from lit to dimmed crackles, not the
    // Burn(true) that closes a stutter.
    const bool drops = lit_ && !lit;
    lit_ = lit;
    _light->SetIntensity(lit ? bright_ : bright_ * dimmest);
    if (buzz_) {
        buzz_->SetVolume(lit ? buzzVolume : buzzVolume * dimmest);
    }
    if (drops && !crackle.empty() && IsBuzzing()) {
        Sounds::PlayAt(GetNode(), crackle, 1.0F, reach);
    }
}

}  // namespace game

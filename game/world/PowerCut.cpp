/*
 * Makes the lamps of three light groups stutter together, then switches the groups off. OnActivate
 * collects the lights with their intensities and notes the current player, OnFrame steps through
 * the beats, and Burn applies one state to all collected lamps. A cut that runs its time restores
 * the intensities, turns the groups off and deactivates its node. If the run changes first,
 * deactivation alone restores them. A filled lamps_ is what marks a cut in progress.
 */
#include "game/world/PowerCut.h"

#include <array>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/content/ContentError.h"
#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/core/Lights.h"
#include "game/core/Sounds.h"
#include "game/rendering/FlashLimiter.h"

namespace game {
namespace {

// The stutter's beats, off and on in turn: a fixed pattern, so every night's grid fails the same.
constexpr std::array<float, 8> kBeats{0.08F, 0.05F, 0.14F, 0.06F, 0.05F, 0.1F, 0.2F, 0.07F};

}  // namespace

PowerCut::PowerCut() = default;
PowerCut::~PowerCut() = default;

void PowerCut::DescribeFields(engine::FieldVisitor& fields) {
    fields("seconds", seconds);
    fields("dimmest", dimmest);
    fields("crackle", crackle);
    fields("reach", reach);
}

void PowerCut::OnCreate() {
    auto refuse = [this](const char* field, const char* fault) {
        const engine::Node& node = GetNode();
        throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                                   node.GetPath() + "/PowerCut/" + field, fault);
    };
    // Negated comparisons refuse NaN as well as values out of range.
    if (!(seconds > 0.0F)) {
        refuse("seconds", "the stutter lasts more than 0 s");
    }
    if (!(dimmest >= 0.0F && dimmest <= 1.0F)) {
        refuse("dimmest", "a share of the light, from 0 to 1");
    }
    if (!(reach > 0.0F)) {
        refuse("reach", "the crackle carries farther than 0 units");
    }
}

void PowerCut::OnActivate() {
    Lights* lights = Lights::GetInstance();
    if (lights == nullptr) {
        return;
    }
    lamps_.clear();
    std::vector<engine::Light*> found;
    for (const engine::NodeRef* group :
         {&lights->storeLight, &lights->officeLight, &lights->generatorLight}) {
        // A group that is unset or already dark takes no part in the stutter.
        if (*group && (*group)->IsActiveInHierarchy()) {
            (*group)->GetComponentsInChildren<engine::Light>(found);
        }
    }
    lamps_.reserve(found.size());
    // Intensities are saved before the first drop, since Restore has no other source for them.
    for (engine::Light* light : found) {
        lamps_.push_back({light, light->GetIntensity()});
    }
    const Game* game = Game::GetInstance();
    // Kept only to be compared: a different pointer in OnFrame means that the run has changed.
    run_ = game != nullptr ? game->GetPlayer() : nullptr;
    left_ = seconds;
    beat_ = 0;
    beatLeft_ = kBeats[0];
    // Must be true before Burn(false), which crackles only on a change from lit to dimmed.
    lit_ = true;
    if (FlashLimiter::MayFlash()) {
        Burn(false);
    }
}

void PowerCut::OnDeactivate() {
    // Covers a cut ended early. After a full cut lamps_ is already empty, so this second Restore
    // changes no light.
    Restore();
}

void PowerCut::OnFrame(float dt) {
    if (lamps_.empty()) {
        return;
    }
    const Game* game = Game::GetInstance();
    if (game == nullptr || game->GetState() != Game::kPlaying || game->GetPlayer() != run_) {
        // The run was left (or another began): the lamps as they were, and the cut over.
        GetNode().SetActive(false);
        return;
    }
    left_ -= dt;
    if (left_ <= 0.0F) {
        // Restore comes before TurnOff, so the groups go dark with their lamps at full intensity
        // and not at a glimmer.
        Restore();
        if (Lights* lights = Lights::GetInstance()) {
            lights->TurnOff();
        }
        GetNode().SetActive(false);
        return;
    }
    beatLeft_ -= dt;
    if (beatLeft_ <= 0.0F) {
        // Wraps to the first beat after the last. The eight beats add up to 0.75 s, so a cut of
        // 1.2 s goes into a second pass.
        beat_ = (beat_ + 1) % static_cast<int>(kBeats.size());
        beatLeft_ = kBeats[static_cast<std::size_t>(beat_)];
        // A drop held back by the flash limit leaves the lamps burning through this beat.
        if (!lit_ || FlashLimiter::MayFlash()) {
            Burn(!lit_);
        }
    }
}

void PowerCut::Burn(bool lit) {
    if (lit_ && !lit) {
        Crackle();
    }
    lit_ = lit;
    for (const Lamp& lamp : lamps_) {
        // Scaled from the saved intensity, not the current one: a lamp of 2 at dimmest 0.05 drops
        // to 0.1 each time.
        lamp.light->SetIntensity(lit ? lamp.bright : lamp.bright * dimmest);
    }
}

void PowerCut::Crackle() const {
    const engine::AudioSystem* audio = GetWorld().GetServices().audio;
    if (crackle.empty() || audio == nullptr || !audio->HasListener() || lamps_.empty()) {
        return;
    }
    const glm::vec3 ears = audio->GetListener().position;
    // The check above guarantees a first lamp to start from. With equal distances the earlier lamp
    // wins.
    const Lamp* nearest = &lamps_.front();
    float best = glm::distance(ears, nearest->light->GetNode().GetWorldPosition());
    for (const Lamp& lamp : lamps_) {
        const float distance = glm::distance(ears, lamp.light->GetNode().GetWorldPosition());
        if (distance < best) {
            best = distance;
            nearest = &lamp;
        }
    }
    Sounds::PlayAt(nearest->light->GetNode(), crackle, 1.0F, reach);
}

// Back to full: the groups come back on later in the night as they were.
void PowerCut::Restore() {
    // Burn walks lamps_, so the list is cleared only afterwards.
    Burn(true);
    lamps_.clear();
}

}  // namespace game

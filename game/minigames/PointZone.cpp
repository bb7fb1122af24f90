/*
 * Scores a ball that enters the zone's trigger, then gives the zone a new value. The contact
 * passes the current score to the minigame, plays the sparks and hands a fresh draw to SetScore,
 * which changes the stored score and the shown text together.
 */
#include "game/minigames/PointZone.h"

#include <string>

#include "engine/core/Random.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/minigames/LuckyClaw.h"

namespace game {

PointZone::PointZone() = default;
PointZone::~PointZone() = default;

void PointZone::DescribeFields(engine::FieldVisitor& fields) {
    fields("minigame", minigame);
}

int PointZone::DrawValue(engine::Random& random) {
    // The upper bound of Range is left out, hence the + 1: a draw of 3 gives 15.
    return kStep * random.Range(1, kSteps + 1);
}

bool PointZone::HasParts() const {
    return GetNode().GetComponentInChildren<engine::TextMesh>(true) != nullptr &&
           GetNode().GetComponentInChildren<engine::ParticleEffect>(true) != nullptr;
}

void PointZone::TakeParts() {
    // A part once found is kept; a missing one is looked for again at the next call.
    if (label == nullptr) {
        label = GetNode().GetComponentInChildren<engine::TextMesh>(true);
    }
    if (particles == nullptr) {
        particles = GetNode().GetComponentInChildren<engine::ParticleEffect>(true);
    }
}

void PointZone::SetScore(int value) {
    TakeParts();
    score = value;
    if (label != nullptr) {
        label->SetText(std::to_string(value));
    }
}

void PointZone::OnTriggerEnter2D(const engine::ContactInfo& contact) {
    (void)contact;
    // A ball landing where two zones meet enters both in one step; only the first one scores it.
    if (!minigame || !minigame->IsBallDropped()) {
        return;
    }
    // Must come before SetScore below, so that the ball earns the value it fell into.
    minigame->OnScore(score);
    TakeParts();
    if (particles != nullptr) {
        particles->Play();
    }
    SetScore(DrawValue(GetWorld().GetRandom()));
}

}  // namespace game

#ifndef GAME_MINIGAMES_POINTZONE_H
#define GAME_MINIGAMES_POINTZONE_H

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class ParticleEffect;
class Random;
class TextMesh;
}  // namespace engine

namespace game {

class LuckyClaw;

// One scoring zone at the bottom of the lucky claw: a trigger strip showing its value (5, 10, 15 or 20)
// in world text. The dropped ball falling in scores that value, a burst of sparks goes up and the zone
// takes a new value. The text and the sparks are the zone node's own (or a child's).
//
// Content fields: "minigame" (the LuckyClaw it scores for).
class PointZone final : public engine::Component {
public:
    static constexpr int kStep = 5;
    static constexpr int kSteps = 4;

    PointZone();
    ~PointZone() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnTriggerEnter2D(const engine::ContactInfo& contact) override;

    // The value now shown and scored.
    void SetScore(int value);
    int GetScore() const { return score; }
    // A new value: 5 times a whole number from 1 to 4.
    static int DrawValue(engine::Random& random);
    // Whether the zone's node carries its text and its sparks.
    bool HasParts() const;
    const engine::TextMesh* GetLabel() const { return label; }
    const engine::ParticleEffect* GetParticles() const { return particles; }

    engine::ComponentRef<LuckyClaw> minigame;

private:
    void TakeParts();

    engine::TextMesh* label = nullptr;
    engine::ParticleEffect* particles = nullptr;
    int score = 0;
};

}  // namespace game

#endif

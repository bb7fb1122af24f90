#ifndef GAME_MONSTER_HEARING_H
#define GAME_MONSTER_HEARING_H

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/Singleton.h"

namespace game {

class IInteractable;

// The TV man's ears. The player's loud doings (a sprint, a jump's landing, an item that lands hard, a
// console door worked) reach it as noises; a noise the monster hears raises the game's awareness, and
// awareness above the game's limit sends him after the player, whether he sees the player or not.
// Awareness also ebbs away here, so that once a chase is over one more noise does not start the next.
//
// A noise carries `reach` units in the open; when level geometry stands between it and the monster's
// ears it carries only `wallFraction` of that and gives only that fraction of its awareness. Heard means:
// the run plays with no cutscene showing, the monster is switched on, patrolling or searching (a
// chasing, stunned or screaming monster has other things to do, and a heard noise would cut a story's
// endless chase short), and the noise is within its reach.
//
// Content fields: "sprint", "landing", "itemLanding", "consoleDoor" (the loudness table, below),
// "wallFraction" (0.5), "wallLayers" (["Default"]: what counts as level geometry), "decayPerSecond" (2),
// "earHeight" (1.6). Crouching and walking make no noise.
class Hearing final : public engine::Component, public Singleton<Hearing> {
public:
    // How loud one kind of noise is.
    struct Loudness final : engine::Reflectable {
        float reach = 0.0F;      // how far it carries in the open, in units
        float awareness = 0.0F;  // what the monster's awareness gains on hearing it (a sprint: per second)
        // Landings: below `minSpeed` (units per second) nothing is heard; from it up to `fullSpeed`
        // reach and awareness grow in proportion to the speed. Both 0: always at full.
        float minSpeed = 0.0F;
        float fullSpeed = 0.0F;
        void DescribeFields(engine::FieldVisitor& fields) override;
        // The share of the full noise an impact at `speed` makes: 0 below minSpeed, up to 1.
        float ShareAt(float speed) const;
    };

    enum class Noise { Sprint, Landing, ItemLanding, ConsoleDoor };

    // What the monster made of one noise.
    struct Heard {
        bool heard = false;
        bool throughWall = false;
        float awareness = 0.0F;
    };

    // Noises are heard from a little above the ground they are made on, so that the floor between
    // them and the monster does not count as a wall.
    static constexpr float kSourceLift = 0.3F;

    // Tells the monster's ears, if there are any, of a noise at `position`. `measure` is a landing's
    // impact speed in units per second, or how many seconds a sprint lasted; a door ignores it.
    static void Report(Noise noise, const glm::vec3& position, float measure = 0.0F);

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Registers; refuses a table with negative values or a wall fraction outside 0 to 1.
    void OnCreate() override;
    void OnStart() override;
    ~Hearing() override;
    // While the run plays: the player's sprint is heard, and awareness ebbs.
    void OnPhysicsStep(float dt) override;

    // What ears at `ears` make of the noise made at `source` (`measure` as for Report).
    Heard Listen(Noise noise, const glm::vec3& source, float measure, const glm::vec3& ears) const;
    // The monster, if he is listening, hears the noise with his own ears; what he heard raises
    // awareness.
    Heard OnNoise(Noise noise, const glm::vec3& position, float measure);
    const Loudness& GetLoudness(Noise noise) const;

    Loudness sprint;
    Loudness landing;
    Loudness itemLanding;
    Loudness consoleDoor;
    float wallFraction = 0.5F;
    std::vector<std::string> wallLayers{"Default"};
    float decayPerSecond = 2.0F;
    float earHeight = 1.6F;

private:
    // Whether the monster is in a state to be drawn by a noise.
    bool IsListening() const;
    void Decay(float dt);
    void OnInteract(IInteractable* interactable);
    void CheckTable() const;

    engine::LayerMask wallMask_;
    bool subscribed_ = false;
};

}  // namespace game

#endif

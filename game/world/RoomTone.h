#ifndef GAME_WORLD_ROOMTONE_H
#define GAME_WORLD_ROOMTONE_H

#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {
class SoundSource;
}

namespace game {

// The sound of one room's air: the strip lights' hum in the store, the fans of the servers, the
// generator's drone once it runs. A box of `size` centred on its node is the room; the tone loops at
// `volume` while the player's ears are inside it and fades out over `reach` units outside (heard through
// an open door), and stops beyond that so that a far room holds no voice. Nothing plays until the player
// is in the building (before that there is no listener).
//
// The room also tells what its floor is made of (`surface`: "tiles", "concrete", "metal"), which the
// player's steps sound like. Its node carries the tag "Room" so that the steps can find it.
//
// A tone of the lights (the strip lights' hum) names their group in `lights`: the tone is silent while
// that group is switched off, as in the power cut.
//
// Content fields: "clip", "volume" (0.5), "size" (the box, in units), "reach" (3), "surface" ("tiles"),
// "lights" (none: the tone does not hang on any lights).
class RoomTone final : public engine::Component {
public:
    static constexpr const char* kTag = "Room";

    RoomTone();
    ~RoomTone() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;
    void OnDeactivate() override;
    void OnLateFrame(float dt) override;

    // How far `point` is from the room's box; 0 inside.
    float DistanceTo(const glm::vec3& point) const;
    bool Contains(const glm::vec3& point) const { return DistanceTo(point) <= 0.0F; }
    // The tone's share of its volume for ears `distance` units from the box: 1 inside, down to 0 at
    // `reach`.
    float ShareAt(float distance) const;
    bool IsPlaying() const;

    std::string clip;
    float volume = 0.5F;
    glm::vec3 size{4.0F, 3.0F, 4.0F};
    float reach = 3.0F;
    std::string surface = "tiles";
    engine::NodeRef lights;

private:
    std::unique_ptr<engine::SoundSource> source_;
};

}  // namespace game

#endif

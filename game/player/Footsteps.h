#ifndef GAME_PLAYER_FOOTSTEPS_H
#define GAME_PLAYER_FOOTSTEPS_H

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace game {

class PlayerController;
class Player;
class RoomTone;

// The player's own steps: one every stride walked on the ground, sounding of the floor of the room the
// player is in (the rooms' "surface", `defaultSurface` outside every room) and of the pace: the sound
// "step_<surface>_<pace>", pace being "walk", "sprint" or "crouch", and "land" when the player comes
// down from a fall or a jump.
//
// Content fields: "defaultSurface" ("tiles"), "walkStride" (1.7), "sprintStride" (2.3), "crouchStride"
// (1.2), "walkVolume" (0.6), "sprintVolume" (0.9), "crouchVolume" (0.3), "landingAfter" (0.25: seconds
// in the air before coming down is heard).
class Footsteps final : public engine::Component {
public:
    enum class Pace { Walk = 0, Sprint = 1, Crouch = 2, Land = 3 };

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnStart() override;
    void OnFrame(float dt) override;

    // The sound a step at `pace` on `surface` makes.
    static std::string ClipName(const std::string& surface, Pace pace);
    // The floor under `point`: the surface of the first room that holds it, else the default.
    const std::string& SurfaceAt(const glm::vec3& point) const;

    std::string defaultSurface = "tiles";
    float walkStride = 1.7F;
    float sprintStride = 2.3F;
    float crouchStride = 1.2F;
    float walkVolume = 0.6F;
    float sprintVolume = 0.9F;
    float crouchVolume = 0.3F;
    float landingAfter = 0.25F;

private:
    // The four sounds of one floor, named once so that a step builds no string.
    struct Surface {
        std::string name;
        std::array<std::string, 4> clips;
    };

    const Surface& ClipsFor(const std::string& surface) const;
    void Step(Pace pace, float volume);

    PlayerController* controller_ = nullptr;
    Player* player_ = nullptr;
    std::vector<const RoomTone*> rooms_;
    std::vector<Surface> surfaces_;
    glm::vec3 last_{0.0F};
    bool placed_ = false;
    bool wasGrounded_ = true;
    float airTime_ = 0.0F;
    float walked_ = 0.0F;
};

}  // namespace game

#endif

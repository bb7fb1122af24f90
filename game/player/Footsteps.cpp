/*
 * Plays the player's footstep and landing sounds from how far and how the node moved each frame.
 * OnStart collects the rooms and builds the clip names per floor; OnFrame then measures horizontal
 * travel, tracks time in the air and calls Step when a stride is full or a fall ends. Step finds
 * the floor from the node's position and plays the clip for the pace.
 */
#include "game/player/Footsteps.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Sounds.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/world/RoomTone.h"

namespace game {
namespace {

// A move longer than this in one frame is a teleport (a revive, a cutscene's placing), not a stride.
constexpr float kTeleport = 2.0F;

}  // namespace

void Footsteps::DescribeFields(engine::FieldVisitor& fields) {
    fields("defaultSurface", defaultSurface);
    fields("walkStride", walkStride);
    fields("sprintStride", sprintStride);
    fields("crouchStride", crouchStride);
    fields("walkVolume", walkVolume);
    fields("sprintVolume", sprintVolume);
    fields("crouchVolume", crouchVolume);
    fields("landingAfter", landingAfter);
}

std::string Footsteps::ClipName(const std::string& surface, Pace pace) {
    // Indexed by the number of Pace, so the order here must follow that enum.
    static constexpr std::array<const char*, 4> kPaces{"walk", "sprint", "crouch", "land"};
    return "step_" + surface + "_" + kPaces[static_cast<std::size_t>(pace)];
}

void Footsteps::OnStart() {
    controller_ = GetNode().GetComponent<PlayerController>();
    player_ = GetNode().GetComponent<Player>();
    const auto addSurface = [this](const std::string& name) {
        for (const Surface& known : surfaces_) {
            if (known.name == name) {
                return;
            }
        }
        Surface surface{name, {}};
        for (int pace = 0; pace < 4; ++pace) {
            surface.clips[static_cast<std::size_t>(pace)] = ClipName(name, static_cast<Pace>(pace));
        }
        surfaces_.push_back(std::move(surface));
    };
    // Added before the rooms' surfaces so that it is the first element, which ClipsFor returns for
    // an unknown name. It also means the list is never empty once OnStart has run.
    addSurface(defaultSurface);
    for (engine::Node* node : GetWorld().FindAllWithTag(RoomTone::kTag)) {
        if (const RoomTone* room = node->GetComponent<RoomTone>()) {
            rooms_.push_back(room);
            addSurface(room->surface);
        }
    }
}

const std::string& Footsteps::SurfaceAt(const glm::vec3& point) const {
    // Where rooms overlap, the one collected first wins.
    for (const RoomTone* room : rooms_) {
        if (room->Contains(point)) {
            return room->surface;
        }
    }
    return defaultSurface;
}

const Footsteps::Surface& Footsteps::ClipsFor(const std::string& surface) const {
    for (const Surface& known : surfaces_) {
        if (known.name == surface) {
            return known;
        }
    }
    return surfaces_.front();
}

void Footsteps::Step(Pace pace, float volume) {
    const glm::vec3 foot = GetNode().GetWorldPosition();
    const Surface& surface = ClipsFor(SurfaceAt(foot + glm::vec3(0.0F, 0.5F, 0.0F)));
    Sounds::PlayOwn(GetWorld(), surface.clips[static_cast<std::size_t>(pace)], volume);
}

void Footsteps::OnFrame(float dt) {
    if (controller_ == nullptr || surfaces_.empty()) {
        return;
    }
    const glm::vec3 position = GetNode().GetWorldPosition();
    const glm::vec2 moved(position.x - last_.x, position.z - last_.z);
    // The first frame has no earlier position to compare with, so it counts as no movement. Height
    // is left out, so jumping on the spot adds nothing.
    const float distance = placed_ ? glm::length(moved) : 0.0F;
    last_ = position;
    placed_ = true;
    const bool grounded = controller_->IsGrounded();
    if (!grounded) {
        // Air time must be cleared only after the landing test below has read it. With
        // landingAfter at 0.25, a drop of 0.1 seconds makes no sound.
        airTime_ += dt;
    } else if (!wasGrounded_ && airTime_ >= landingAfter) {
        Step(Pace::Land, sprintVolume);
        walked_ = 0.0F;
    }
    if (grounded) {
        airTime_ = 0.0F;
    }
    wasGrounded_ = grounded;
    // The last position is already updated by now, so a teleport or movement with controls off is
    // dropped rather than added to the next frame's distance.
    if (!grounded || !controller_->IsControlsEnabled() || distance > kTeleport) {
        return;
    }
    Pace pace = Pace::Walk;
    if (controller_->IsCrouching()) {
        pace = Pace::Crouch;
    } else if (player_ != nullptr && player_->GetState() == Player::PlayerState::Sprint) {
        pace = Pace::Sprint;
    }
    const float stride = pace == Pace::Crouch   ? crouchStride
                         : pace == Pace::Sprint ? sprintStride
                                                : walkStride;
    walked_ += distance;
    if (walked_ >= stride) {
        // Keeps the remainder so the rhythm does not drift: 1.75 walked at a stride of 1.7 plays a
        // step and carries 0.05 over. The distance is shared by all paces, so 1.5 walked upright
        // triggers a step at once on crouching, whose stride is 1.2.
        walked_ -= stride;
        Step(pace, pace == Pace::Crouch ? crouchVolume : pace == Pace::Sprint ? sprintVolume : walkVolume);
    }
}

}  // namespace game

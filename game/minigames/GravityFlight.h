#ifndef GAME_MINIGAMES_GRAVITYFLIGHT_H
#define GAME_MINIGAMES_GRAVITYFLIGHT_H

#include <array>

#include <glm/glm.hpp>

namespace game {

// Where the gravity runner's character ends up if nobody touches the button: a look ahead over slabs
// that scroll left at a steady speed while the character keeps its x and moves only up or down. It rides
// the slab it stands on until that has passed, then falls the way its gravity pulls, and either lands on
// the facing side of a slab, or runs into a slab's edge or out of the play area. The outcomes are in
// order from best to worst. The scripted player asks it whether to flip.
class GravityFlight {
public:
    enum class Outcome {
        Lands,  // on another slab, well inside its ends
        Rides,  // still on its slab at the end of the look ahead
        Bumps,  // into a slab's edge or onto its very end: a touch, but it gets pushed along
        Falls,  // out of the play area
    };
    static constexpr int kMaxSlabs = 16;
    static constexpr float kStep = 0.02F;
    static constexpr float kLookAhead = 2.5F;
    // How far inside a slab's end a landing has to be to count as safe.
    static constexpr float kLandMargin = 0.35F;
    // Contacts settle with a little overlap: closer than this is not yet a bump.
    static constexpr float kTouchSlack = 0.06F;

    GravityFlight(float scrollSpeed, float radius, float limitY)
        : scrollSpeed_(scrollSpeed), radius_(radius), limitY_(limitY) {}

    // A slab by its centre and half size; slabs past kMaxSlabs are not looked at.
    void AddSlab(glm::vec2 centre, glm::vec2 half);
    int GetSlabCount() const { return count_; }
    // The slab the character at `at` rests on with its gravity `accel` (negative: down), or -1.
    int SupportOf(glm::vec2 at, float accel) const;
    // How long the character at `at` still rides slab `riding` as things scroll now (0 for none).
    float RideLeft(glm::vec2 at, int riding) const;
    // Follows the character from `at` with vertical speed `vy` under `accel`, riding slab `riding` (-1:
    // in the air or leaving it).
    Outcome Follow(glm::vec2 at, float vy, float accel, int riding) const;

private:
    struct Slab {
        glm::vec2 centre;
        glm::vec2 half;
    };

    float RestingY(const Slab& slab, float direction) const;

    std::array<Slab, kMaxSlabs> slabs_{};
    int count_ = 0;
    float scrollSpeed_;
    float radius_;
    float limitY_;
};

}  // namespace game

#endif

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
    // How far inside a slab's trailing end a landing has to be to count as safe.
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

    // The look ahead of a player who knows the game, for the next flip: how long the character lasts
    // (kPlanHorizon at most) if it does not flip before its next landing, and if it flips at each step
    // from now on while that is worth trying (none when not flipping lasts to the end); after each
    // landing it takes the best flips still to come.
    static constexpr float kPlanHorizon = 4.0F;
    static constexpr float kFlipStep = 0.05F;
    static constexpr int kMaxFlipTimes = 64;
    struct Choices {
        float withoutFlip = 0.0F;
        std::array<float, kMaxFlipTimes> flipAt{};  // flipping `i` steps from now
        int count = 0;

        // Whether flipping `i` steps from now stays clear to the end of the look ahead.
        bool Works(int i) const;
        // The step to flip at: the middle of the longest run of steps that work, else the one that
        // lasts longest; -1 when none lasts longer than not flipping.
        int Pick() const;
    };
    Choices Choose(glm::vec2 at, float vy, float accel, int riding) const;

private:
    struct Slab {
        glm::vec2 centre;
        glm::vec2 half;
    };
    // Where the character is at a moment of the look ahead (its x never changes).
    struct State {
        float time = 0.0F;
        float y = 0.0F;
        float vy = 0.0F;
        float accel = 0.0F;
        int riding = -1;
    };
    struct Segment {
        Outcome outcome = Outcome::Falls;
        State end;
    };

    // From `from` until the first landing, an edge, the play area's end or `until`, flipping at `flipAt`
    // (seconds from the look ahead's start; negative: no flip).
    Segment Fly(float x, State from, float flipAt, float until) const;
    // The last moment a flip from `from` is worth trying.
    float FlipWindow(float x, const State& from) const;
    // How long the character lasts from `from` flipping at `flipAt` (negative: not before its next
    // landing), then with the best flips over `depth` more landings.
    float Lasts(float x, const State& from, float flipAt, int depth) const;
    // The best of Lasts over every flip time tried.
    float Survive(float x, const State& from, int depth) const;
    float RestingY(const Slab& slab, float direction) const;
    bool NearTrailingEnd(const Slab& slab, float offset, float x) const;

    std::array<Slab, kMaxSlabs> slabs_{};
    int count_ = 0;
    float scrollSpeed_;
    float radius_;
    float limitY_;
};

}  // namespace game

#endif

#include "game/minigames/GravityFlight.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// The flip times tried after a landing, coarser than for the next flip.
constexpr float kLaterFlipStep = 0.1F;
// Landings looked through after the next one; a landing after those counts as safe.
constexpr int kPlanDepth = 2;
// The highest step from one slab to the next that the character rolls up instead of running into.
constexpr float kClimb = 0.22F;
// A bump pushes the character along a slab's front edge, and as often as not it flies on from there
// (with a touch, so it may flip again): the look ahead counts it as lasting this much past the bump.
constexpr float kBumpLasts = 1.75F;
// How long after leaving its slab a flip is still worth trying.
constexpr float kFlipAfterRide = 0.6F;

}  // namespace

void GravityFlight::AddSlab(glm::vec2 centre, glm::vec2 half) {
    if (count_ >= kMaxSlabs) {
        return;
    }
    slabs_[static_cast<std::size_t>(count_)] = {centre, half};
    ++count_;
}

float GravityFlight::RestingY(const Slab& slab, float direction) const {
    // Falling down it rests on the top face, falling up under the bottom one.
    return slab.centre.y - direction * (slab.half.y + radius_);
}

bool GravityFlight::NearTrailingEnd(const Slab& slab, float offset, float x) const {
    // Slabs scroll left: a landing near the right end is on a slab about to pass, while one near the
    // left end has the whole slab still to ride.
    return slab.centre.x - offset - x <= -(slab.half.x - kLandMargin);
}

int GravityFlight::SupportOf(glm::vec2 at, float accel) const {
    const float direction = accel < 0.0F ? -1.0F : 1.0F;
    for (int i = 0; i < count_; ++i) {
        const Slab& slab = slabs_[static_cast<std::size_t>(i)];
        if (std::abs(slab.centre.x - at.x) < slab.half.x &&
            std::abs(RestingY(slab, direction) - at.y) < 0.1F) {
            return i;
        }
    }
    return -1;
}

float GravityFlight::RideLeft(glm::vec2 at, int riding) const {
    if (riding < 0 || riding >= count_ || scrollSpeed_ <= 0.0F) {
        return 0.0F;
    }
    const Slab& slab = slabs_[static_cast<std::size_t>(riding)];
    return std::max(slab.centre.x + slab.half.x - at.x, 0.0F) / scrollSpeed_;
}

GravityFlight::Outcome GravityFlight::Follow(glm::vec2 at, float vy, float accel, int riding) const {
    const float direction = accel < 0.0F ? -1.0F : 1.0F;
    float y = at.y;
    float offset = 0.0F;
    const int steps = static_cast<int>(kLookAhead / kStep);
    for (int step = 0; step < steps; ++step) {
        offset += scrollSpeed_ * kStep;
        if (riding >= 0 && std::abs(slabs_[static_cast<std::size_t>(riding)].centre.x - offset - at.x) >=
                               slabs_[static_cast<std::size_t>(riding)].half.x) {
            riding = -1;
            vy = 0.0F;
        }
        float next = y;
        if (riding < 0) {
            vy += accel * kStep;
            next = y + vy * kStep;
        }
        for (int i = 0; i < count_; ++i) {
            if (i == riding) {
                continue;
            }
            const Slab& slab = slabs_[static_cast<std::size_t>(i)];
            const float apart = std::abs(slab.centre.x - offset - at.x);
            const float rest = RestingY(slab, direction);
            const bool crosses = direction < 0.0F ? (y >= rest && next <= rest) : (y <= rest && next >= rest);
            if (riding < 0 && crosses && apart < slab.half.x) {
                return NearTrailingEnd(slab, offset, at.x) ? Outcome::Bumps : Outcome::Lands;
            }
            if (apart < slab.half.x + radius_ - kTouchSlack &&
                std::abs(slab.centre.y - next) < slab.half.y + radius_ - kTouchSlack) {
                return Outcome::Bumps;
            }
        }
        y = next;
        if (std::abs(y) > limitY_) {
            return Outcome::Falls;
        }
    }
    return riding >= 0 ? Outcome::Rides : Outcome::Falls;
}

GravityFlight::Segment GravityFlight::Fly(float x, State from, float flipAt, float until) const {
    State s = from;
    bool flipped = flipAt < 0.0F;
    while (s.time < until) {
        s.time += kStep;
        if (!flipped && s.time >= flipAt - 1e-4F) {
            // Pulled away from whatever it rode.
            s.accel = -s.accel;
            s.riding = -1;
            flipped = true;
        }
        const float offset = scrollSpeed_ * s.time;
        if (s.riding >= 0 && std::abs(slabs_[static_cast<std::size_t>(s.riding)].centre.x - offset - x) >=
                                 slabs_[static_cast<std::size_t>(s.riding)].half.x) {
            s.riding = -1;
            s.vy = 0.0F;
        }
        const float direction = s.accel < 0.0F ? -1.0F : 1.0F;
        float next = s.y;
        if (s.riding < 0) {
            s.vy += s.accel * kStep;
            next = s.y + s.vy * kStep;
        }
        for (int i = 0; i < count_; ++i) {
            if (i == s.riding) {
                continue;
            }
            const Slab& slab = slabs_[static_cast<std::size_t>(i)];
            const float apart = std::abs(slab.centre.x - offset - x);
            const float rest = RestingY(slab, direction);
            const bool crosses =
                direction < 0.0F ? (s.y >= rest && next <= rest) : (s.y <= rest && next >= rest);
            if (s.riding < 0 && crosses && apart < slab.half.x) {
                if (NearTrailingEnd(slab, offset, x)) {
                    return {Outcome::Bumps, s};
                }
                return {Outcome::Lands, {s.time, rest, 0.0F, s.accel, i}};
            }
            if (apart < slab.half.x + radius_ - kTouchSlack &&
                std::abs(slab.centre.y - next) < slab.half.y + radius_ - kTouchSlack) {
                // The front edge of a slab a little higher than the feet: the character rolls up onto it.
                const float step = (rest - next) * -direction;
                if (slab.centre.x - offset > x && step >= 0.0F && step < kClimb) {
                    s.riding = i;
                    next = rest;
                    s.vy = 0.0F;
                    continue;
                }
                return {Outcome::Bumps, s};
            }
        }
        s.y = next;
        if (std::abs(s.y) > limitY_) {
            return {Outcome::Falls, s};
        }
    }
    return {Outcome::Rides, s};
}

float GravityFlight::FlipWindow(float x, const State& from) const {
    // Flips worth trying: while it rides its slab and a little after it has left it.
    const float riding =
        from.riding >= 0 ? RideLeft({x + scrollSpeed_ * from.time, from.y}, from.riding) : 0.0F;
    return std::min(from.time + riding + kFlipAfterRide, kPlanHorizon);
}

float GravityFlight::Lasts(float x, const State& from, float flipAt, int depth) const {
    const Segment segment = Fly(x, from, flipAt, kPlanHorizon);
    if (segment.outcome == Outcome::Rides) {
        return kPlanHorizon;
    }
    if (segment.outcome == Outcome::Bumps) {
        // Never as good as a plan that stays clear to the end.
        return std::min(segment.end.time + kBumpLasts, kPlanHorizon - kStep);
    }
    if (segment.outcome != Outcome::Lands) {
        return segment.end.time;
    }
    return depth > 0 ? Survive(x, segment.end, depth - 1) : kPlanHorizon;
}

float GravityFlight::Survive(float x, const State& from, int depth) const {
    float best = Lasts(x, from, -1.0F, depth);
    const float window = FlipWindow(x, from);
    for (float flipAt = from.time; best < kPlanHorizon && flipAt <= window; flipAt += kLaterFlipStep) {
        best = std::max(best, Lasts(x, from, flipAt, depth));
    }
    return best;
}

bool GravityFlight::Choices::Works(int i) const {
    return i >= 0 && i < count && flipAt[static_cast<std::size_t>(i)] >= kPlanHorizon;
}

int GravityFlight::Choices::Pick() const {
    int bestStart = -1;
    int bestLength = 0;
    int longest = -1;
    for (int i = 0, run = 0; i < count; ++i) {
        run = Works(i) ? run + 1 : 0;
        if (run > bestLength) {
            bestLength = run;
            bestStart = i - run + 1;
        }
        if (longest < 0 || flipAt[static_cast<std::size_t>(i)] > flipAt[static_cast<std::size_t>(longest)]) {
            longest = i;
        }
    }
    if (bestLength > 0) {
        return bestStart + (bestLength - 1) / 2;
    }
    return longest >= 0 && flipAt[static_cast<std::size_t>(longest)] > withoutFlip ? longest : -1;
}

GravityFlight::Choices GravityFlight::Choose(glm::vec2 at, float vy, float accel, int riding) const {
    Choices choices;
    const State now{0.0F, at.y, vy, accel, riding};
    choices.withoutFlip = Lasts(at.x, now, -1.0F, kPlanDepth);
    if (choices.withoutFlip >= kPlanHorizon) {
        // Nothing to flip for: the flip times are not looked at.
        return choices;
    }
    const float window = FlipWindow(at.x, now);
    while (choices.count < kMaxFlipTimes && static_cast<float>(choices.count) * kFlipStep <= window) {
        const float flipAt = static_cast<float>(choices.count) * kFlipStep;
        choices.flipAt[static_cast<std::size_t>(choices.count)] = Lasts(at.x, now, flipAt, kPlanDepth);
        ++choices.count;
    }
    return choices;
}

}  // namespace game

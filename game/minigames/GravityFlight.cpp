#include "game/minigames/GravityFlight.h"

#include <algorithm>
#include <cmath>

namespace game {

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
                return apart < slab.half.x - kLandMargin ? Outcome::Lands : Outcome::Bumps;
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

}  // namespace game

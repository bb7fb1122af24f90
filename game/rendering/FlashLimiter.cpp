/*
 * Keeps a ring of the latest accepted flash times and refuses a new flash while the ring is full
 * and its oldest entry is still inside the window. A refused flash is not recorded, so asking
 * again costs nothing.
 */
#include "game/rendering/FlashLimiter.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "game/core/Data.h"

namespace game {

bool FlashLimiter::IsLimiting() const {
    const Data* data = Data::GetInstance();
    return data != nullptr && data->IsFlashingReduced();
}

bool FlashLimiter::AllowFlash() {
    return !IsLimiting() || TakeFlash(GetWorld().GetTimes().realTime);
}

bool FlashLimiter::TakeFlash(double now) {
    // After flashes at 0.0, 0.3 and 0.6, one at 0.9 is refused; one at 1.0 is accepted, replaces
    // 0.0 and leaves 0.3 as the oldest.
    if (count_ == kMostFlashes && now - starts_[static_cast<std::size_t>(next_)] < kWindowSeconds) {
        return false;
    }
    starts_[static_cast<std::size_t>(next_)] = now;
    next_ = (next_ + 1) % kMostFlashes;
    count_ = std::min(count_ + 1, kMostFlashes);
    return true;
}

float FlashLimiter::LimitFlickerRate(float changesPerSecond) const {
    return IsLimiting() ? std::min(changesPerSecond, static_cast<float>(kMostFlashes)) : changesPerSecond;
}

bool FlashLimiter::MayFlash() {
    FlashLimiter* limiter = GetInstance();
    return limiter == nullptr || limiter->AllowFlash();
}

float FlashLimiter::FlickerRate(float changesPerSecond) {
    const FlashLimiter* limiter = GetInstance();
    return limiter != nullptr ? limiter->LimitFlickerRate(changesPerSecond) : changesPerSecond;
}

}  // namespace game

#include "game/base/ValueEvaluator.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {

namespace {

// The curves are tuned to these exact numbers: the square goes through double precision and back to
// float before it is multiplied, and the sines use 1.57 rather than pi / 2 (so the sine curves stop a
// hair short of 0 and 1).
constexpr double kQuarterTurn = 1.57;

float Square(float x) {
    return static_cast<float>(std::pow(static_cast<double>(x), 2.0));
}

float CurveFactor(int type, float p) {
    const float rest = 1.0f - p;
    switch (type) {
        case 0:
        case 2:
            return Square(p) * p;
        case 1:
        case 3:
            return 1.0f - Square(rest) * rest;
        case 4:
            return rest * (1.0f - Square(rest));
        case 5:
            return static_cast<float>(1.0 + std::sin(-kQuarterTurn * static_cast<double>(rest)));
        case 6:
            return static_cast<float>(std::sin(kQuarterTurn * static_cast<double>(p)));
        default:
            return p;
    }
}

}  // namespace

ValueEvaluator& ValueEvaluator::Evaluate(float from, float to, float time, int type) {
    Start(from, to, time, time, type);
    return *this;
}

ValueEvaluator& ValueEvaluator::EvaluateInOut(float from, float to, float time) {
    const float middle = (from + to) * 0.5f;
    const float half = time * 0.5f;
    Evaluate(from, middle, half, 0);
    return AddStep(middle, to, half, 1);
}

ValueEvaluator& ValueEvaluator::AddStep(float from, float to, float time, int type) {
    steps_.emplace(from, to, time, type);
    return *this;
}

void ValueEvaluator::OnComplete(std::function<void()> callback, bool removeAfter) {
    onComplete_ = std::move(callback);
    removeActionAfterComplete_ = removeAfter;
}

bool ValueEvaluator::Update(float deltaTime) {
    lifetime_ -= deltaTime;
    if (lifetime_ > 0.0f) {
        value_ = from_ + difference_ * GetSmoothMultipler();
        return false;
    }
    value_ = to_;
    if (steps_.empty()) {
        Complete();
        return true;
    }
    const Step next = steps_.front();
    steps_.pop();
    // The overshoot lengthens the next segment; the clamp of the curve holds the value at the
    // segment's start for that extra time.
    Start(next.from, next.to, next.time, next.time - lifetime_, next.type);
    return false;
}

void ValueEvaluator::Stop() {
    steps_ = {};
    isEvaluate_ = false;
}

float ValueEvaluator::GetSmoothMultipler() const {
    const float p = time_ != 0.0f ? (time_ - lifetime_) / time_ : 1.0f;
    const float factor = std::min(CurveFactor(type_, p), 1.0f);
    return std::max(factor, 0.0f);
}

ValueEvaluator& ValueEvaluator::SkipTime(float t) {
    lifetime_ -= t;
    return *this;
}

ValueEvaluator& ValueEvaluator::SetTime(float time) {
    time_ = time;
    return *this;
}

ValueEvaluator& ValueEvaluator::SetType(int type) {
    type_ = type;
    return *this;
}

ValueEvaluator& ValueEvaluator::SetTo(float to) {
    to_ = to;
    return *this;
}

void ValueEvaluator::AddToValue(float x) {
    to_ += x;
    difference_ += x;
}

ValueEvaluator& ValueEvaluator::Reverse() {
    std::swap(from_, to_);
    value_ = from_;
    difference_ = to_ - from_;
    lifetime_ = time_;
    isReversed_ = !isReversed_;
    return *this;
}

void ValueEvaluator::Revert() {
    const float spent = time_ - lifetime_;
    const float start = from_;
    from_ = value_;
    to_ = start;
    difference_ = start - value_;
    // Running the way back over the time spent, with the progress starting again at 0, keeps the value
    // continuous; keeping the old duration would make it leap most of the way back in one frame.
    time_ = spent;
    lifetime_ = spent;
}

void ValueEvaluator::Start(float from, float to, float time, float lifetime, int type) {
    from_ = from;
    to_ = to;
    time_ = time;
    lifetime_ = lifetime;
    type_ = type;
    value_ = from;
    difference_ = to - from;
    isEvaluate_ = true;
}

void ValueEvaluator::Complete() {
    isEvaluate_ = false;
    steps_ = {};
    if (!onComplete_) {
        return;
    }
    // The callback runs from a local copy: it may set a new callback, restart this evaluator, or let
    // its owner go, and none of that may pull the running function out from under it.
    std::function<void()> callback;
    if (removeActionAfterComplete_) {
        callback = std::move(onComplete_);
        onComplete_ = nullptr;
        removeActionAfterComplete_ = false;
    } else {
        callback = onComplete_;
    }
    callback();
}

}  // namespace game

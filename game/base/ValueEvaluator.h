#ifndef GAME_CORE_VALUE_EVALUATOR_H
#define GAME_CORE_VALUE_EVALUATOR_H

#include <functional>
#include <queue>

namespace game {

// Animates one float over time: from a start value to an end value over a duration along an easing
// curve, optionally followed by queued segments, with an optional callback when everything is done.
// Doors, fades, camera moves, subtitles and plain delays all run on it. It has no clock of its own:
// the owner calls Update(deltaTime) from its own frame step while IsEvaluate() is true and reads
// GetValue() afterwards.
//
// Curve types: 0 and 2 cubic ease in, 1 and 3 cubic ease out, 4 rise and fall back (0 at both ends),
// 5 sine ease in, 6 sine ease out, anything else (the game uses -1) linear.
class ValueEvaluator {
public:
    // One queued segment.
    struct Step {
        Step(float fromValue, float toValue, float duration, int curve)
            : from(fromValue), to(toValue), time(duration), type(curve) {}

        float from;
        float to;
        float time;
        int type;
    };

    // A new evaluator is idle: every number 0, no queue, no callback, both flags false.
    ValueEvaluator() = default;

    // Starts a segment at once: value = from, lifetime = time, IsEvaluate() true. Keeps the queue, the
    // callback and the reversed flag. Returns the evaluator for chaining.
    ValueEvaluator& Evaluate(float from, float to, float time, int type);

    // Starts an ease-in half from `from` to the midpoint over time / 2 at once, and queues the
    // ease-out half from the midpoint to `to` over time / 2. Returns the evaluator for chaining.
    ValueEvaluator& EvaluateInOut(float from, float to, float time);

    // Appends a segment to run after the current one (and after any queued before it). Does not start
    // an idle evaluator. Returns the evaluator for chaining.
    ValueEvaluator& AddStep(float from, float to, float time, int type);

    // Sets the callback run when the last segment ends, replacing any earlier one. With removeAfter true
    // the callback is cleared just before it runs, so it runs once and may set a new callback itself;
    // with removeAfter false it runs again at every later completion. An empty callback clears it.
    void OnComplete(std::function<void()> callback, bool removeAfter);

    // Advances by deltaTime seconds. When the current segment's time runs out the value lands exactly
    // on its end; then the next queued segment starts (its remaining time grows by the overshoot, and
    // the value of this frame is its start) or, with the queue empty, the evaluator completes:
    // IsEvaluate() false, then the callback runs. Returns true exactly when the last segment ended in
    // this call. Does not check IsEvaluate(): on an idle evaluator it completes again, so call it only
    // while IsEvaluate() is true. Nothing of the evaluator is touched after the callback returns, so
    // the callback may restart it or hand it over.
    bool Update(float deltaTime);

    // Halts at once: clears the queue, IsEvaluate() false. The value stays, no callback runs and the
    // callback stays set for a later completion.
    void Stop();

    // The current value.
    float GetValue() const { return value_; }
    // The end value of the current segment.
    float GetMaximum() const { return to_; }
    // value / end value of the current segment (IEEE infinity or NaN when the end value is 0).
    float GetProgress() const { return value_ / to_; }
    // Duration of the current segment in seconds.
    float GetTime() const { return time_; }
    // Seconds left in the current segment; 0 or less once it has ended.
    float GetTimeLeft() const { return lifetime_; }
    // How far the last Update overshot the end of the segment (negative while time is left).
    float GetOverflow() const { return -lifetime_; }
    // The curve factor of the current segment at its current progress, clamped to [0, 1]. A segment
    // of duration 0 counts as finished (progress 1).
    float GetSmoothMultipler() const;

    // Takes t seconds off the current segment's remaining time without moving the value; the next
    // Update shows the effect. Returns the evaluator for chaining.
    ValueEvaluator& SkipTime(float t);
    // Sets the duration of the current segment; the remaining time is unchanged.
    ValueEvaluator& SetTime(float time);
    // Sets the curve of the current segment.
    ValueEvaluator& SetType(int type);
    // Sets only where the current segment lands when it ends; the running segment still moves by its
    // old distance until then.
    ValueEvaluator& SetTo(float to);

    // Moves the current segment's end by x, and its course with it: the running segment now heads for
    // the new end.
    void AddToValue(float x);

    // Plays the current segment the other way from the beginning: swaps start and end, jumps the value
    // to the new start, restores the full duration and toggles IsReversed(). Does not start or stop
    // the evaluator. Returns the evaluator for chaining.
    ValueEvaluator& Reverse();

    // Heads back to the current segment's start from the current value, taking as long as has been
    // spent on the segment so far, along the segment's curve from its beginning. The flags and the
    // curve are unchanged; the duration becomes the time spent so the value moves on without a jump.
    void Revert();

    // True while a segment is running.
    bool IsEvaluate() const { return isEvaluate_; }
    // True after an odd number of Reverse calls.
    bool IsReversed() const { return isReversed_; }

private:
    void Start(float from, float to, float time, float lifetime, int type);
    void Complete();

    std::function<void()> onComplete_;
    bool removeActionAfterComplete_ = false;
    bool isEvaluate_ = false;
    bool isReversed_ = false;
    float from_ = 0.0f;
    float to_ = 0.0f;
    float value_ = 0.0f;
    float difference_ = 0.0f;
    float time_ = 0.0f;
    float lifetime_ = 0.0f;
    int type_ = 0;
    std::queue<Step> steps_;
};

}  // namespace game

#endif

/*
 * Checks how ValueEvaluator carries a value from a start to an end over time. Tests begin a
 * segment with Evaluate() or EvaluateInOut(), may queue more with AddStep(), then feed fixed steps
 * to Update() and read the value after it. Update() returns true on the frame that ends the last
 * queued segment, which is also when the OnComplete() callback runs. Many cases use type -1, a
 * straight line, so their numbers can be followed by hand: 0.25 s of a 1 s segment covers a
 * quarter of the distance.
 */
#include "game/base/ValueEvaluator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace game {
namespace {

// What one Update() leaves behind: the value read after the call and the call's own result.
struct Frame {
    float value;
    bool finished;
};

// Runs one Update per step and records what the owner would see after each.
std::vector<Frame> RunFrames(ValueEvaluator& evaluator, const std::vector<float>& steps) {
    std::vector<Frame> frames;
    for (float dt : steps) {
        const bool finished = evaluator.Update(dt);
        frames.push_back({evaluator.GetValue(), finished});
    }
    return frames;
}

// The size check is an ASSERT, so a mismatch leaves this helper before the loop could index past
// the shorter list. Values are compared with a small float tolerance, the finished flags exactly.
void ExpectFrames(const std::vector<Frame>& actual, const std::vector<Frame>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_FLOAT_EQ(actual[i].value, expected[i].value) << "frame " << i;
        EXPECT_EQ(actual[i].finished, expected[i].finished) << "frame " << i;
    }
}

// The expected factor halfway through a segment. For a segment from 0 to 1 it is also the value.
struct CurveCase {
    int type;
    float atHalf;
};

// GoogleTest finds this overload by argument lookup and uses it to name the case in its messages
// instead of dumping raw bytes.
void PrintTo(const CurveCase& c, std::ostream* out) {
    *out << "type " << c.type;
}

class CurveAtHalfway : public ::testing::TestWithParam<CurveCase> {};

// The value is start plus distance times factor. For type 0 the factor at half time is 0.125, so
// the segment from 2 to 10 must read 2 + 8 * 0.125 = 3.
TEST_P(CurveAtHalfway, ValueAndFactorMatchTheCurve) {
    const CurveCase c = GetParam();
    ValueEvaluator evaluator;
    evaluator.Evaluate(0.0f, 1.0f, 1.0f, c.type);
    EXPECT_FALSE(evaluator.Update(0.5f));
    EXPECT_FLOAT_EQ(evaluator.GetValue(), c.atHalf);
    EXPECT_FLOAT_EQ(evaluator.GetSmoothMultipler(), c.atHalf);

    // The factor scales the distance, whatever the start and end.
    ValueEvaluator shifted;
    shifted.Evaluate(2.0f, 10.0f, 1.0f, c.type);
    shifted.Update(0.5f);
    EXPECT_FLOAT_EQ(shifted.GetValue(), 2.0f + 8.0f * c.atHalf);
}

// Types 0 and 2 agree at this point, as do 1 and 3. The numbers -1 and 7, on either side of the
// curved types, both give the straight line's 0.5.
INSTANTIATE_TEST_SUITE_P(EveryType, CurveAtHalfway,
                         ::testing::Values(CurveCase{0, 0.125f}, CurveCase{2, 0.125f}, CurveCase{1, 0.875f},
                                           CurveCase{3, 0.875f}, CurveCase{4, 0.375f},
                                           CurveCase{5, 0.2931748f}, CurveCase{6, 0.7068252f},
                                           CurveCase{-1, 0.5f}, CurveCase{7, 0.5f}));

// Type 5 starts slightly above 0 and type 6 ends slightly below 1. Exact ends of the value
// therefore cannot come from the factor; Update() sets them when the segment finishes.
TEST(ValueEvaluatorCurve, SineCurvesStopJustShortOfTheirEnds) {
    ValueEvaluator easeIn;
    easeIn.Evaluate(0.0f, 1.0f, 1.0f, 5);
    EXPECT_NEAR(easeIn.GetSmoothMultipler(), 3.2e-7f, 0.05e-7f);

    ValueEvaluator easeOut;
    easeOut.Evaluate(0.0f, 1.0f, 1.0f, 6);
    EXPECT_TRUE(easeOut.Update(1.0f));
    EXPECT_EQ(easeOut.GetSmoothMultipler(), 0.9999997f);
    EXPECT_EQ(easeOut.GetValue(), 1.0f);  // the end of a segment lands on `to`, not on the curve
}

// Skipping puts progress outside 0 to 1: a skip of 1.5 on the 1 s segment gives progress 1.5, and
// -0.5 gives -0.5.
struct ClampCase {
    int type;
    float skip;  // seconds taken off a 1 s segment; negative adds time, pushing progress below 0
    float factor;
};

void PrintTo(const ClampCase& c, std::ostream* out) {
    *out << "type " << c.type << ", skip " << c.skip;
}

class CurveClamp : public ::testing::TestWithParam<ClampCase> {};

// The limit applies to the factor, not to the progress. Type 6 shows the difference: held at
// progress 1 it would give nearly 1, but at 2.5 the expected factor is 0.
TEST_P(CurveClamp, FactorStaysWithinZeroAndOne) {
    const ClampCase c = GetParam();
    ValueEvaluator evaluator;
    evaluator.Evaluate(0.0f, 1.0f, 1.0f, c.type).SkipTime(c.skip);
    EXPECT_FLOAT_EQ(evaluator.GetSmoothMultipler(), c.factor);
}

INSTANTIATE_TEST_SUITE_P(OutsideTheSegment, CurveClamp,
                         ::testing::Values(ClampCase{-1, -0.5f, 0.0f}, ClampCase{-1, 1.5f, 1.0f},
                                           ClampCase{0, -0.5f, 0.0f}, ClampCase{1, 1.5f, 1.0f},
                                           ClampCase{4, 1.5f, 0.0f}, ClampCase{6, 2.5f, 0.0f}));

TEST(ValueEvaluatorUpdate, LinearSegmentInQuarters) {
    ValueEvaluator evaluator;
    evaluator.Evaluate(0.0f, 1.0f, 1.0f, -1);
    ExpectFrames(RunFrames(evaluator, {0.25f, 0.25f, 0.25f, 0.25f}),
                 {{0.25f, false}, {0.5f, false}, {0.75f, false}, {1.0f, true}});
    EXPECT_FALSE(evaluator.IsEvaluate());
}

// The call makes two halves of 1 s each, 0 to 0.5 and 0.5 to 1. Half a second into the first the
// value is 0.5 * 0.125 = 0.0625; half a second into the second it is 0.5 + 0.5 * 0.875 = 0.9375.
// The end of the first half does not report a finish.
TEST(ValueEvaluatorUpdate, InOutRunsBothHalves) {
    ValueEvaluator evaluator;
    evaluator.EvaluateInOut(0.0f, 1.0f, 2.0f);
    EXPECT_TRUE(evaluator.IsEvaluate());
    ExpectFrames(RunFrames(evaluator, {0.5f, 0.5f, 0.5f, 0.5f}),
                 {{0.0625f, false}, {0.5f, false}, {0.9375f, false}, {1.0f, true}});
}

// Time past the end of a segment is added to the next one's time left, not taken from it: 1.2 s
// into a 1 s segment leaves 1 + 0.2 = 1.2 s.
TEST(ValueEvaluatorUpdate, OvershootLengthensTheNextStep) {
    ValueEvaluator evaluator;
    evaluator.Evaluate(0.0f, 1.0f, 1.0f, -1).AddStep(1.0f, 2.0f, 1.0f, -1);
    EXPECT_FALSE(evaluator.Update(1.2f));
    EXPECT_FLOAT_EQ(evaluator.GetValue(), 1.0f);
    EXPECT_FLOAT_EQ(evaluator.GetTimeLeft(), 1.2f);
    EXPECT_TRUE(evaluator.IsEvaluate());
    EXPECT_FALSE(evaluator.Update(0.6f));
    // Of the 1.2 s, 0.6 s is left. Progress is still measured against the 1 s length, so it is 0.4
    // and the value 1.4.
    EXPECT_FLOAT_EQ(evaluator.GetValue(), 1.4f);
}

// Fade in, hold and fade out make one queue with a single completion at its end, so both counters
// must stop at 1.
TEST(ValueEvaluatorUpdate, SubtitleFadeHoldFadeCompletesOnce) {
    ValueEvaluator evaluator;
    int completions = 0;
    evaluator.Evaluate(0.0f, 1.0f, 0.2f, 0).AddStep(1.0f, 1.0f, 1.0f, -1).AddStep(1.0f, 0.0f, 0.2f, 1);
    evaluator.OnComplete([&completions] { ++completions; }, true);
    int finishedFrames = 0;
    int frames = 0;
    // The frame limit ends the loop if the evaluator never goes idle; the bounds on `frames` then
    // fail the test.
    while (evaluator.IsEvaluate() && frames < 1000) {
        finishedFrames += evaluator.Update(0.05f) ? 1 : 0;
        ++frames;
        // Ten frames are 0.5 s, past the 0.2 s fade in and well within the 1 s hold.
        if (frames == 10) {
            EXPECT_FLOAT_EQ(evaluator.GetValue(), 1.0f) << "holding";
        }
    }
    EXPECT_EQ(finishedFrames, 1);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(evaluator.GetValue(), 0.0f);
    // 1.4 s of segments at 0.05 s a frame, each queued step a frame or so longer by the overshoot rule.
    EXPECT_GE(frames, 28);
    EXPECT_LE(frames, 31);
}

// Equal start and end turn a segment into a timer: the value stays at 5 while four steps of 0.5 s
// use up the 2 s, and the callback waits for the fourth.
TEST(ValueEvaluatorUpdate, PureDelayHoldsItsValue) {
    ValueEvaluator evaluator;
    bool done = false;
    evaluator.Evaluate(5.0f, 5.0f, 2.0f, -1);
    evaluator.OnComplete([&done] { done = true; }, true);
    ExpectFrames(RunFrames(evaluator, {0.5f, 0.5f, 0.5f}), {{5.0f, false}, {5.0f, false}, {5.0f, false}});
    EXPECT_FALSE(done);
    ExpectFrames(RunFrames(evaluator, {0.5f}), {{5.0f, true}});
    EXPECT_TRUE(done);
}

class ZeroTimeSegment : public ::testing::TestWithParam<int> {};

// A length of zero must not lead to a division by zero. A NaN factor would fail the first check,
// since comparisons with NaN are false. Even a step of 0 s finishes the segment, and the value is
// its end for each listed type, including type 4, whose curve does not end at 1.
TEST_P(ZeroTimeSegment, EndsAtFirstUpdateOnItsEnd) {
    ValueEvaluator evaluator;
    evaluator.Evaluate(0.0f, 3.0f, 0.0f, GetParam());
    EXPECT_GE(evaluator.GetSmoothMultipler(), 0.0f);  // a number, not NaN, before the first frame
    EXPECT_TRUE(evaluator.Update(0.0f));
    EXPECT_EQ(evaluator.GetValue(), 3.0f);

    // Queued, it ends at the frame after it started.
    ValueEvaluator queued;
    queued.Evaluate(0.0f, 1.0f, 1.0f, -1).AddStep(1.0f, 5.0f, 0.0f, GetParam());
    ExpectFrames(RunFrames(queued, {1.0f, 0.016f}), {{1.0f, false}, {5.0f, true}});
}

INSTANTIATE_TEST_SUITE_P(SomeTypes, ZeroTimeSegment, ::testing::Values(-1, 0, 1, 4, 5, 6));

// With true as the second argument the callback is dropped once it has run, so the second run
// finishes without raising `calls`.
TEST(ValueEvaluatorCallback, RemovedCallbackRunsOnce) {
    ValueEvaluator evaluator;
    int calls = 0;
    evaluator.Evaluate(0.0f, 1.0f, 0.5f, -1);
    evaluator.OnComplete([&calls] { ++calls; }, true);
    EXPECT_TRUE(evaluator.Update(1.0f));
    EXPECT_EQ(calls, 1);

    evaluator.Evaluate(0.0f, 1.0f, 0.5f, -1);
    EXPECT_TRUE(evaluator.Update(1.0f));
    EXPECT_EQ(calls, 1);
}

// With false the callback stays. It is also set before the first Evaluate() here, so starting a
// segment must not clear it.
TEST(ValueEvaluatorCallback, KeptCallbackRunsAtEveryCompletion) {
    ValueEvaluator evaluator;
    int calls = 0;
    evaluator.OnComplete([&calls] { ++calls; }, false);
    for (int round = 1; round <= 3; ++round) {
        evaluator.Evaluate(0.0f, 1.0f, 0.5f, -1);
        RunFrames(evaluator, {0.25f, 0.25f});
        EXPECT_EQ(calls, round);
    }
}

TEST(ValueEvaluatorCallback, SeesTheEvaluatorIdleAtItsEnd) {
    ValueEvaluator evaluator;
    // Starts as true so that a callback that never ran would fail the check too.
    bool sawRunning = true;
    float sawValue = 0.0f;
    evaluator.Evaluate(0.0f, 4.0f, 1.0f, 1);
    evaluator.OnComplete(
        [&] {
            sawRunning = evaluator.IsEvaluate();
            sawValue = evaluator.GetValue();
        },
        true);
    evaluator.Update(2.0f);
    EXPECT_FALSE(sawRunning);
    EXPECT_EQ(sawValue, 4.0f);
}

// The finished callback has to be dropped before or while it runs, not afterwards, or the one it
// registers would be lost. Update() still returns true for the run that ended, although a new one
// is already going.
TEST(ValueEvaluatorCallback, CallbackMayChainANewDelay) {
    ValueEvaluator evaluator;
    std::vector<int> order;
    evaluator.Evaluate(0.0f, 0.0f, 1.0f, -1);
    evaluator.OnComplete(
        [&] {
            order.push_back(1);
            evaluator.Evaluate(0.0f, 0.0f, 1.0f, -1);
            evaluator.OnComplete([&order] { order.push_back(2); }, true);
        },
        true);

    EXPECT_TRUE(evaluator.Update(1.0f));
    EXPECT_TRUE(evaluator.IsEvaluate()) << "restarted by the callback";
    EXPECT_EQ(order, std::vector<int>{1});

    EXPECT_FALSE(evaluator.Update(0.5f));
    EXPECT_TRUE(evaluator.Update(0.5f));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));

    // Both callbacks were set to run once, so a third run adds nothing to the order.
    evaluator.Evaluate(0.0f, 0.0f, 1.0f, -1);
    evaluator.Update(1.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(ValueEvaluatorCallback, KeptCallbackMayReplaceItselfWhileRunning) {
    ValueEvaluator evaluator;
    std::vector<int> order;
    int payload = 7;  // captured by value so that destroying the running function early would show
    evaluator.OnComplete(
        [&order, &evaluator, payload] {
            // Replacing the callback from within must not destroy the function being run:
            // `payload` lives inside it and is read on the next line. The old one finishes with 7,
            // and the new one adds 2 at the next completion.
            evaluator.OnComplete([&order] { order.push_back(2); }, false);
            order.push_back(payload);
        },
        false);
    evaluator.Evaluate(0.0f, 1.0f, 1.0f, -1);
    evaluator.Update(1.0f);
    evaluator.Evaluate(0.0f, 1.0f, 1.0f, -1);
    evaluator.Update(1.0f);
    EXPECT_EQ(order, (std::vector<int>{7, 2}));
}

// Stop() keeps the value reached, drops the queued second half and does not count as a completion.
// The callback stays registered for the next run.
TEST(ValueEvaluatorStop, MidwayInOutFreezesAndSkipsTheRest) {
    ValueEvaluator evaluator;
    int calls = 0;
    evaluator.EvaluateInOut(0.0f, 1.0f, 2.0f);
    evaluator.OnComplete([&calls] { ++calls; }, false);
    evaluator.Update(0.5f);
    evaluator.Stop();
    EXPECT_FALSE(evaluator.IsEvaluate());
    EXPECT_FLOAT_EQ(evaluator.GetValue(), 0.0625f);
    EXPECT_EQ(calls, 0);

    // A later run completes with no second half left over, and the callback is still there.
    evaluator.Evaluate(3.0f, 4.0f, 1.0f, -1);
    ExpectFrames(RunFrames(evaluator, {0.5f, 0.5f}), {{3.5f, false}, {4.0f, true}});
    EXPECT_EQ(calls, 1);
}

// Evaluate() replaces just the running segment. The value jumps to the new start at once, while
// the step from 10 to 20 and the callback still wait their turn.
TEST(ValueEvaluatorEvaluate, RestartKeepsQueueAndCallback) {
    ValueEvaluator evaluator;
    int calls = 0;
    evaluator.Evaluate(0.0f, 1.0f, 1.0f, -1).AddStep(10.0f, 20.0f, 1.0f, -1);
    evaluator.OnComplete([&calls] { ++calls; }, true);
    evaluator.Update(0.5f);
    evaluator.Evaluate(5.0f, 6.0f, 1.0f, -1);
    EXPECT_EQ(evaluator.GetValue(), 5.0f);
    // The frame that ends a segment already shows the start of the queued one.
    ExpectFrames(RunFrames(evaluator, {1.0f, 0.5f, 1.0f}), {{10.0f, false}, {15.0f, false}, {20.0f, true}});
    EXPECT_EQ(calls, 1);
}

TEST(ValueEvaluatorUpdate, OverflowTellsHowFarTheEndWasPassed) {
    ValueEvaluator evaluator;
    evaluator.Evaluate(0.0f, 1.0f, 1.0f, -1);
    evaluator.Update(1.25f);
    EXPECT_FLOAT_EQ(evaluator.GetOverflow(), 0.25f);
}

// SkipTime() moves the clock without recomputing the value, so 0 is read until an Update(). A step
// of 0 s is enough to bring it to 5.
TEST(ValueEvaluatorUpdate, SkippedTimeShowsAtTheNextUpdate) {
    ValueEvaluator evaluator;
    evaluator.Evaluate(0.0f, 10.0f, 1.0f, -1).SkipTime(0.5f);
    EXPECT_EQ(evaluator.GetValue(), 0.0f);
    ExpectFrames(RunFrames(evaluator, {0.0f, 0.25f}), {{5.0f, false}, {7.5f, false}});
}

// AddToValue() moves the end from 10 to 20 and keeps the progress, so at three quarters the value
// is 0.75 * 20 = 15. SetTo() leaves the old course, 7.5 at the same moment, and jumps to 20 on the
// last frame.
TEST(ValueEvaluatorRetarget, AddToValueBendsTheCourseSetToOnlyTheLanding) {
    ValueEvaluator bent;
    bent.Evaluate(0.0f, 10.0f, 1.0f, -1);
    bent.Update(0.5f);
    bent.AddToValue(10.0f);
    EXPECT_EQ(bent.GetMaximum(), 20.0f);
    ExpectFrames(RunFrames(bent, {0.25f, 0.25f}), {{15.0f, false}, {20.0f, true}});

    ValueEvaluator landed;
    landed.Evaluate(0.0f, 10.0f, 1.0f, -1);
    landed.Update(0.5f);
    landed.SetTo(20.0f);
    ExpectFrames(RunFrames(landed, {0.25f, 0.25f}), {{7.5f, false}, {20.0f, true}});
}

// Reversing starts again from the far end with the full time, wherever the value was: from 5 it
// jumps to 10 and has 1 s left.
TEST(ValueEvaluatorReverse, PlaysTheSegmentBackFromItsEnd) {
    ValueEvaluator evaluator;
    evaluator.Evaluate(0.0f, 10.0f, 1.0f, -1);
    evaluator.Update(0.5f);
    evaluator.Reverse();
    EXPECT_TRUE(evaluator.IsReversed());
    EXPECT_TRUE(evaluator.IsEvaluate());
    EXPECT_EQ(evaluator.GetValue(), 10.0f);
    EXPECT_EQ(evaluator.GetTimeLeft(), 1.0f);
    ExpectFrames(RunFrames(evaluator, {0.25f, 0.75f}), {{7.5f, false}, {0.0f, true}});

    evaluator.Reverse();
    EXPECT_FALSE(evaluator.IsReversed());
    EXPECT_FALSE(evaluator.IsEvaluate()) << "reversing does not restart a finished evaluator";
}

// Unlike Reverse(), this turns round at the current value. After 0.25 s the value is 2.5, and the
// way back to 0 takes the same 0.25 s, so half of that time reads 1.25.
TEST(ValueEvaluatorRevert, HeadsBackWithoutAJump) {
    ValueEvaluator evaluator;
    evaluator.Evaluate(0.0f, 10.0f, 1.0f, -1);
    evaluator.Update(0.25f);
    evaluator.Revert();
    EXPECT_EQ(evaluator.GetValue(), 2.5f);
    EXPECT_EQ(evaluator.GetMaximum(), 0.0f);
    EXPECT_FLOAT_EQ(evaluator.GetTimeLeft(), 0.25f);
    EXPECT_TRUE(evaluator.IsEvaluate());
    ExpectFrames(RunFrames(evaluator, {0.125f, 0.125f}), {{1.25f, false}, {0.0f, true}});
}

}  // namespace
}  // namespace game

/*
 * Checks how a sound's place relative to the listener becomes left, right and distance gains,
 * first on the plain function Spatialise and then through sources playing on the null device. Two
 * table-driven suites cover panning and distance, and single tests cover a turned or moved
 * listener and a fine sweep over distance. The source test sets positions and listener by hand and
 * runs the device's Update before it expects a playing voice's mix to change. The last test fills
 * the device with voices and checks that a stopped voice's id stays dead once its place is taken
 * again.
 */
#include "engine/audio/Spatial.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundSource.h"

namespace engine {
namespace {

// The listener at the origin facing +z, its right-hand side +x (the world's axes).
const Listener kFacingForward{glm::vec3(0.0F), glm::vec3(1.0F, 0.0F, 0.0F)};
// Full gain up to 1 unit and silence from 20 on. The rows and expected gains below are worked out
// from these two numbers.
const SpatialRange kRange{1.0F, 20.0F};

struct PanCase {
    // Becomes part of the test's name, so gtest needs it unique within the suite and free of
    // spaces and punctuation.
    const char* name;
    glm::vec3 source;
    enum Side { Left, Right, Centre } side;
};

class SpatialPanTest : public ::testing::TestWithParam<PanCase> {};

TEST_P(SpatialPanTest, PansToTheSideTheSoundIsOnAtConstantPower) {
    const StereoMix mix = Spatialise(kFacingForward, GetParam().source, kRange);
    // Constant power means that the squares of the two sides add up to 1: a centred sound has
    // about 0.707 on each side, not 0.5.
    EXPECT_NEAR(mix.left * mix.left + mix.right * mix.right, 1.0F, 1e-5F) << "louder or softer by its side";
    switch (GetParam().side) {
        case PanCase::Left:
            // The two bounds agree with each other: at constant power a side of 0.9 leaves sqrt(1
            // - 0.81), about 0.436, for the other. They are loose enough for the rows that sit a
            // little ahead, above or behind.
            EXPECT_GT(mix.left, 0.9F);
            EXPECT_LT(mix.right, 0.45F);
            break;
        case PanCase::Right:
            EXPECT_GT(mix.right, 0.9F);
            EXPECT_LT(mix.left, 0.45F);
            break;
        case PanCase::Centre:
            // The row on the listener itself has no direction to normalise. A NaN from dividing by
            // a zero length would fail both this check and the power check.
            EXPECT_NEAR(mix.left, mix.right, 1e-5F);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, SpatialPanTest,
                         ::testing::Values(PanCase{"StraightLeft", {-4.0F, 0.0F, 0.0F}, PanCase::Left},
                                           PanCase{"LeftAndAhead", {-4.0F, 0.0F, 1.0F}, PanCase::Left},
                                           PanCase{"LeftAndAbove", {-4.0F, 2.0F, 0.0F}, PanCase::Left},
                                           PanCase{"StraightRight", {4.0F, 0.0F, 0.0F}, PanCase::Right},
                                           PanCase{"RightAndBehind", {4.0F, 0.0F, -1.0F}, PanCase::Right},
                                           PanCase{"Ahead", {0.0F, 0.0F, 5.0F}, PanCase::Centre},
                                           PanCase{"Behind", {0.0F, 0.0F, -5.0F}, PanCase::Centre},
                                           PanCase{"OnTheListener", {0.0F, 0.0F, 0.0F}, PanCase::Centre}),
                         [](const ::testing::TestParamInfo<PanCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(SpatialTest, SidesFollowTheListenersFacing) {
    // Turned round to face -z, the listener's right is -x: a sound at -x is now on the right.
    const Listener turned{glm::vec3(0.0F), glm::vec3(-1.0F, 0.0F, 0.0F)};
    const StereoMix mix = Spatialise(turned, {-4.0F, 0.0F, 0.0F}, kRange);
    EXPECT_GT(mix.right, 0.9F);
    // And a listener standing elsewhere hears from where it stands.
    const Listener moved{glm::vec3(-8.0F, 0.0F, 0.0F), glm::vec3(1.0F, 0.0F, 0.0F)};
    // Seen from x = -8, the sound at x = -4 lies 4 units along +x, so it is on the right although
    // its world x is negative.
    EXPECT_GT(Spatialise(moved, {-4.0F, 0.0F, 0.0F}, kRange).right, 0.9F);
}

struct DistanceCase {
    const char* name;
    float distance;
    // Both bounds are inclusive, so a row with equal bounds demands the exact value.
    float low;
    float high;
};

class SpatialDistanceTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(SpatialDistanceTest, FallsOffWithDistanceToSilenceAtTheRangesEnd) {
    const float gain = Spatialise(kFacingForward, {0.0F, 0.0F, GetParam().distance}, kRange).distanceGain;
    EXPECT_GE(gain, GetParam().low);
    EXPECT_LE(gain, GetParam().high);
}

// The rows at 2 and 4 fit the near distance divided by the distance, 0.5 and 0.25. At 19.5 that
// ratio alone would still be about 0.051, so the ceiling of 0.01 demands a further fade that
// reaches zero at 20.
INSTANTIATE_TEST_SUITE_P(Distances, SpatialDistanceTest,
                         ::testing::Values(DistanceCase{"Touching", 0.0F, 1.0F, 1.0F},
                                           DistanceCase{"WithinTheNearDistance", 0.9F, 1.0F, 1.0F},
                                           DistanceCase{"TwiceTheNearDistance", 2.0F, 0.49F, 0.51F},
                                           DistanceCase{"FourTimes", 4.0F, 0.24F, 0.26F},
                                           DistanceCase{"NearTheEnd", 19.5F, 0.0F, 0.01F},
                                           DistanceCase{"AtTheEnd", 20.0F, 0.0F, 0.0F},
                                           DistanceCase{"Beyond", 100.0F, 0.0F, 0.0F}),
                         [](const ::testing::TestParamInfo<DistanceCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(SpatialTest, GainNeverRisesWithDistance) {
    float previous = 1.0F;
    // Steps of 0.05 run from 0 to 21, across the near distance and past the end, to catch a jump
    // where one part of the curve meets the next. The tolerance below allows for rounding only.
    for (int step = 0; step <= 420; ++step) {
        const float distance = 0.05F * static_cast<float>(step);
        const float gain = Spatialise(kFacingForward, {0.0F, 0.0F, distance}, kRange).distanceGain;
        ASSERT_LE(gain, previous + 1e-6F) << "at " << distance;
        previous = gain;
    }
}

// Sixty thousand zero samples, a minute at 1000 a second, so the clip cannot run out during the
// short updates below.
std::shared_ptr<const AudioClip> LongClip() {
    return AudioClip::FromSamples(std::vector<std::int16_t>(std::size_t{1000} * 60), 1, 1000);
}

// On the null device a spatial source reports the pan it would be mixed with, and follows the listener
// and its own moves at the device's update.
TEST(SpatialSourceTest, AVoiceOnTheLeftIsMixedLeftAndFollowsMoves) {
    NullAudioDevice device;
    device.SetListener(kFacingForward);
    SoundSource step(device, LongClip(), "sounds");
    step.SetSpatial(kRange);
    step.SetPosition({-3.0F, 0.0F, 0.0F});
    step.Play();
    EXPECT_GT(step.Mix().left, 0.9F);
    EXPECT_LT(step.Mix().right, 0.45F);
    // 3 units away with a near distance of 1 gives 1/3, so the fade towards the end may hardly be
    // felt yet at this distance.
    EXPECT_NEAR(step.Mix().distanceGain, 1.0F / 3.0F, 1e-3F);

    step.SetPosition({3.0F, 0.0F, 0.0F});
    device.Update(0.02);
    EXPECT_GT(step.Mix().right, 0.9F);

    // The source stays at +3, so only the listener's turn can bring it back to the left.
    device.SetListener(Listener{glm::vec3(0.0F), glm::vec3(-1.0F, 0.0F, 0.0F)});
    device.Update(0.02);
    EXPECT_GT(step.Mix().left, 0.9F) << "the listener turned round";

    SoundSource music(device, LongClip(), "music", true);
    music.Play();
    // Without SetSpatial both sides stay at 1. Their squares add up to 2, so the constant power
    // rule holds for placed sources only.
    EXPECT_FLOAT_EQ(music.Mix().left, 1.0F) << "music is not placed in the world";
    EXPECT_FLOAT_EQ(music.Mix().right, 1.0F);
    EXPECT_FLOAT_EQ(music.Mix().distanceGain, 1.0F);
}

TEST(SpatialSourceTest, TheNullDeviceHasAsManyVoicesAsTheMixerAndReusesThem) {
    NullAudioDevice device;
    const auto clip = LongClip();
    std::vector<VoiceId> voices;
    for (std::size_t i = 0; i < NullAudioDevice::kVoices; ++i) {
        voices.push_back(device.Start(clip, VoiceSettings{}));
        // Zero means that no voice was free, so a live voice must never get it. The assertion ends
        // the test here because the steps below need a full device.
        ASSERT_NE(voices.back(), 0U);
    }
    EXPECT_EQ(device.Start(clip, VoiceSettings{}), 0U) << "more voices than a sound card mixes";
    // With every voice taken, the next start can only succeed in the place freed here. The new
    // voice needs an id of its own, or the holder of the old one would control a stranger's sound.
    device.Stop(voices[5]);
    const VoiceId again = device.Start(clip, VoiceSettings{});
    EXPECT_NE(again, 0U);
    EXPECT_FALSE(device.IsPlaying(voices[5])) << "a stopped voice answered for its successor";
    EXPECT_TRUE(device.IsPlaying(again));
}

}  // namespace
}  // namespace engine

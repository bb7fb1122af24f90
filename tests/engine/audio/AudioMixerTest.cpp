/*
 * Checks how decibel levels become linear gains, and how a level set through a named mixer
 * parameter reaches the sound sources playing in that group. The conversion is tested alone
 * against a table of levels. The mixer tests share a fixture whose mixer and sources sit on one
 * null device, so a level set on the mixer shows up in what each source reports as its gain.
 */
#include "engine/audio/AudioMixer.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SoundSource.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

// At 1000 Hz mono one sample lasts a millisecond, so 10.0 seconds is 10,000 zero samples.
std::shared_ptr<const AudioClip> SecondsOfSilence(double seconds) {
    return AudioClip::FromSamples(std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000.0)), 1,
                                  1000);
}

struct GainCase {
    float decibels;
    float gain;
};

void PrintTo(const GainCase& c, std::ostream* out) {
    *out << c.decibels << " dB";
}

class DecibelsToGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(DecibelsToGainTest, MapsLevelsToLinearGain) {
    EXPECT_NEAR(DecibelsToGain(GetParam().decibels), GetParam().gain, 1e-6f) << GetParam().decibels << " dB";
}

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Gain is 10^(dB / 20) between -80 and 0 dB, so -20 dB gives 0.1. Levels above 0 dB stay at full
// gain, anything below -80 dB is silence, and NaN counts as silence too.
INSTANTIATE_TEST_SUITE_P(
    Levels, DecibelsToGainTest,
    ::testing::Values(GainCase{0.0f, 1.0f}, GainCase{6.0f, 1.0f}, GainCase{kInfinity, 1.0f},
                      GainCase{-6.0206f, 0.5f}, GainCase{-20.0f, 0.1f}, GainCase{-40.0f, 0.01f},
                      GainCase{-80.0f, 1e-4f},
                      // The settings' slider values through ln(volume) x 7.5.
                      GainCase{std::log(0.5f) * 7.5f, 0.549629f}, GainCase{std::log(0.1f) * 7.5f, 0.136940f},
                      GainCase{-80.001f, 0.0f}, GainCase{-1000.0f, 0.0f}, GainCase{-kInfinity, 0.0f},
                      GainCase{std::numeric_limits<float>::quiet_NaN(), 0.0f}));

TEST(DecibelsToGainTest, SilenceIsExactlyZero) {
    // The table compares within 1e-6, which would let a tiny leftover gain pass, so zero is
    // compared exactly here. log(0) is minus infinity and stays so after the scaling.
    EXPECT_EQ(DecibelsToGain(std::log(0.0f) * 7.5f), 0.0f);
    EXPECT_EQ(DecibelsToGain(-81.0f), 0.0f);
}

class AudioMixerTest : public ::testing::Test {
protected:
    AudioMixerTest() {
        mixer.AddGroup("Sounds", "soundsVolume");
        mixer.AddGroup("Music", "musicVolume");
    }

    // The mixer is built on the device, so the device is declared first and destroyed last.
    NullAudioDevice device;
    AudioMixer mixer{device};
};

TEST_F(AudioMixerTest, GroupLevelScalesItsPlayingSourcesAtOnce) {
    SoundSource music(device, SecondsOfSilence(10.0), "Music", true, 0.5f);
    SoundSource effect(device, SecondsOfSilence(10.0), "Sounds", false, 1.0f);
    SoundSource loose(device, SecondsOfSilence(10.0), "", false, 0.8f);
    music.Play();
    effect.Play();
    loose.Play();
    EXPECT_FLOAT_EQ(music.Gain(), 0.5f);

    // -20 dB is a gain of 0.1, which multiplies the source's own volume: 0.5 x 0.1 = 0.05. The
    // source in the other group and the one with no group keep their gains.
    ASSERT_TRUE(mixer.SetFloat("musicVolume", -20.0f));
    EXPECT_NEAR(music.Gain(), 0.05f, 1e-6f);
    EXPECT_FLOAT_EQ(effect.Gain(), 1.0f);
    EXPECT_FLOAT_EQ(loose.Gain(), 0.8f);

    ASSERT_TRUE(mixer.SetFloat("soundsVolume", -kInfinity));
    EXPECT_EQ(effect.Gain(), 0.0f);
    EXPECT_EQ(mixer.GetFloat("soundsVolume"), -kInfinity);

    // A source started later plays at the group's current level too.
    SoundSource late(device, SecondsOfSilence(10.0), "Music", false, 1.0f);
    late.Play();
    EXPECT_NEAR(late.Gain(), 0.1f, 1e-6f);
    EXPECT_NEAR(mixer.GroupGain("Music"), 0.1f, 1e-6f);
}

TEST_F(AudioMixerTest, UnknownParameterIsRefusedWithAWarning) {
    test::LogCapture log;
    // "Music" names a group, not a parameter. This call and the lookup below log one warning
    // between them, and the music level stays at 0 dB.
    EXPECT_FALSE(mixer.SetFloat("Music", -3.0f));
    EXPECT_EQ(mixer.GetFloat("voiceVolume"), std::nullopt);
    EXPECT_EQ(log.Warnings(), 1u);
    EXPECT_EQ(mixer.GetFloat("musicVolume"), 0.0f);
}

TEST_F(AudioMixerTest, GroupAndParameterNamesAreUnique) {
    EXPECT_FALSE(mixer.AddGroup("Music", "otherVolume"));
    EXPECT_FALSE(mixer.AddGroup("Voices", "musicVolume"));
    EXPECT_FALSE(mixer.AddGroup("", "emptyVolume"));
    EXPECT_TRUE(mixer.AddGroup("Voices", "voicesVolume"));
    // A refused group must not leave its parameter behind.
    EXPECT_EQ(mixer.GetFloat("otherVolume"), std::nullopt);
}

}  // namespace
}  // namespace engine

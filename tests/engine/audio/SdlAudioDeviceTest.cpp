#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/SoundSource.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

// SDL's "dummy" driver opens a device that plays into nothing, so the SDL_mixer back end runs here
// without a sound card.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        device = CreateAudioDevice(AudioBackend::Automatic);
        ASSERT_EQ(device->Name(), "sdl_mixer");
    }

    // Long enough not to end while a test runs: the dummy driver consumes it in real time.
    std::shared_ptr<const AudioClip> clip =
        AudioClip::FromSamples(std::vector<std::int16_t>(22050 * 60), 1, 22050);
    std::unique_ptr<AudioDevice> device;
};

TEST_F(SdlAudioDeviceTest, PausesAndResumesAChannel) {
    SoundSource source(*device, clip, "Music", true, 0.5f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Pause();
    EXPECT_TRUE(source.IsPaused());
    EXPECT_FALSE(source.IsPlaying());
    device->Update(1.0);
    EXPECT_DOUBLE_EQ(source.Time(), 0.0);
    source.Resume();
    EXPECT_TRUE(source.IsPlaying());
    device->Update(1.0);
    EXPECT_DOUBLE_EQ(source.Time(), 1.0);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FALSE(source.IsPaused());
}

TEST_F(SdlAudioDeviceTest, GroupGainSetsTheChannelVolume) {
    AudioMixer mixer(*device);
    mixer.AddGroup("Music", "musicVolume");
    SoundSource source(*device, clip, "Music", true, 0.5f);
    source.Play();
    ASSERT_TRUE(mixer.SetFloat("musicVolume", -6.0206f));
    EXPECT_NEAR(source.Gain(), 0.25f, 1e-4f);
    EXPECT_EQ(Mix_Volume(0, -1), 32);
}

TEST_F(SdlAudioDeviceTest, ReusedChannelDoesNotAnswerForAnOldVoice) {
    SoundSource first(*device, clip, "Sounds");
    first.Play();
    first.Stop();
    SoundSource second(*device, clip, "Sounds");
    second.Play();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_TRUE(second.IsPlaying());
}

TEST_F(SdlAudioDeviceTest, SecondDeviceFallsBackToNullWithOneInfoLine) {
    test::LogCapture log;
    const auto second = CreateAudioDevice(AudioBackend::Automatic);
    EXPECT_EQ(second->Name(), "null");
    EXPECT_EQ(log.AtLeast(LogLevel::Info).size(), 1u);
}

}  // namespace
}  // namespace engine

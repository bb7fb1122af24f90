#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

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
        AudioClip::FromSamples(std::vector<std::int16_t>(std::size_t{22050} * 60), 1, 22050);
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

// A sound is kept once: one in the device's own format plays from the clip's samples, another from
// its converted copy.
TEST_F(SdlAudioDeviceTest, AClipInTheDevicesFormatPlaysFromItsOwnSamples) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    ASSERT_EQ(format, AUDIO_S16SYS);
    EXPECT_EQ(channels, 1) << "the game's mono sounds would each need a converted copy";
    const auto native = AudioClip::FromSamples(
        std::vector<std::int16_t>(static_cast<std::size_t>(frequency * channels) * 60, 100), channels,
        frequency);
    SoundSource own(*device, native, "Sounds");
    own.Play();
    SoundSource converted(*device, clip, "Sounds");  // 22,050 Hz
    converted.Play();
    ASSERT_TRUE(own.IsPlaying());
    ASSERT_TRUE(converted.IsPlaying());
    std::vector<const void*> playing;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel) {
        if (Mix_Playing(channel) != 0 && Mix_GetChunk(channel) != nullptr) {
            playing.push_back(Mix_GetChunk(channel)->abuf);
        }
    }
    ASSERT_EQ(playing.size(), 2U);
    EXPECT_NE(std::find(playing.begin(), playing.end(), native->Samples().data()), playing.end())
        << "a clip in the device's format was copied";
    EXPECT_EQ(std::find(playing.begin(), playing.end(), clip->Samples().data()), playing.end())
        << "a clip at another rate played unconverted";
}

TEST_F(SdlAudioDeviceTest, SecondDeviceFallsBackToNullWithOneInfoLine) {
    test::LogCapture log;
    const auto second = CreateAudioDevice(AudioBackend::Automatic);
    EXPECT_EQ(second->Name(), "null");
    EXPECT_EQ(log.AtLeast(LogLevel::Info).size(), 1u);
}

// Whatever the machine has, starting the sound says at most our own line: a machine without a sound
// card (as CI is) made ALSA print eight lines of its own to standard error first.
TEST(SdlAudioStartUp, TheAudioLibrariesPrintNothingOfTheirOwn) {
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "alsa");
    test::TempDir dir;
    const auto captured = dir.Path() / "stderr.txt";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(file, 0);
    dup2(file, STDERR_FILENO);
    close(file);
    test::LogCapture log;
    std::unique_ptr<AudioDevice> device = CreateAudioDevice(AudioBackend::Automatic);
    device.reset();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    EXPECT_EQ(test::ReadText(captured), "");
    EXPECT_LE(log.AtLeast(LogLevel::Info).size(), 1U);
}

}  // namespace
}  // namespace engine

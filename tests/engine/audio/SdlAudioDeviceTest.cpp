#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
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
    EXPECT_EQ(channels, 2) << "the sounds in the world are panned between two speakers";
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

// What SDL_mixer hands the sound card, read back after the mix: the level of each speaker in the
// first mixed buffer that is not silent.
class MixTap {
public:
    MixTap() { Mix_SetPostMix(&MixTap::Hear, this); }
    ~MixTap() { Mix_SetPostMix(nullptr, nullptr); }
    MixTap(const MixTap&) = delete;
    MixTap& operator=(const MixTap&) = delete;

    // Waits for the dummy driver's thread to mix a buffer with sound in it.
    std::pair<double, double> LeftAndRight() {
        std::unique_lock<std::mutex> lock(mutex_);
        heard_.wait(lock, [this] { return done_; });
        return {left_, right_};
    }

private:
    static void Hear(void* self, Uint8* stream, int bytes) {
        auto& tap = *static_cast<MixTap*>(self);
        const std::lock_guard<std::mutex> lock(tap.mutex_);
        if (tap.done_) {
            return;
        }
        const auto* samples = reinterpret_cast<const std::int16_t*>(stream);
        double left = 0.0;
        double right = 0.0;
        for (int i = 0; i + 1 < bytes / 2; i += 2) {
            left += std::abs(samples[i]);
            right += std::abs(samples[i + 1]);
        }
        if (left + right > 0.0) {
            tap.left_ = left;
            tap.right_ = right;
            tap.done_ = true;
            tap.heard_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable heard_;
    bool done_ = false;
    double left_ = 0.0;
    double right_ = 0.0;
};

// Through the real mixer: a steady tone on the listener's left comes out of the left speaker, and the
// same tone further away comes out softer.
TEST_F(SdlAudioDeviceTest, ASoundOnTheLeftPlaysInTheLeftSpeaker) {
    const auto tone =
        AudioClip::FromSamples(std::vector<std::int16_t>(std::size_t{44100} * 60, 8000), 1, 44100);
    device->SetListener(Listener{glm::vec3(0.0F), glm::vec3(1.0F, 0.0F, 0.0F)});
    double nearLevel = 0.0;
    {
        MixTap tap;
        SoundSource source(*device, tone, "sounds", true);
        source.SetSpatial(SpatialRange{1.0F, 20.0F});
        source.SetPosition({-1.0F, 0.0F, 0.0F});
        source.Play();
        const auto [left, right] = tap.LeftAndRight();
        EXPECT_GT(left, 10.0 * right) << "left " << left << ", right " << right;
        nearLevel = left;
    }
    {
        MixTap tap;
        SoundSource source(*device, tone, "sounds", true);
        source.SetSpatial(SpatialRange{1.0F, 20.0F});
        source.SetPosition({-4.0F, 0.0F, 0.0F});
        source.Play();
        const auto [left, right] = tap.LeftAndRight();
        EXPECT_NEAR(left / nearLevel, 0.25, 0.05) << "four times as far is a quarter as loud";
        EXPECT_GT(left, 10.0 * right);
    }
}

// A 16-bit mono WAV of a steady level, the way the sound tool writes the themes.
void WriteToneWav(const std::filesystem::path& file, int seconds) {
    constexpr std::uint32_t kRate = 22050;
    const std::uint32_t bytes = kRate * 2 * static_cast<std::uint32_t>(seconds);
    std::string out = "RIFF";
    const auto put = [&out](std::uint32_t value, int count) {
        for (int i = 0; i < count; ++i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFFU));
        }
    };
    put(36 + bytes, 4);
    out += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(1, 2);
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    out += "data";
    put(bytes, 4);
    for (std::uint32_t i = 0; i < bytes / 2; ++i) {
        put(6000, 2);
    }
    test::WriteText(file, out);
}

// Two themes on one device: the one started last plays, the other is held where it was and goes on
// from there when resumed; the stream is not a channel.
// `heard` looks at the device while the last stream plays.
void PlayOneStreamAtATime(AudioDevice& device, const std::filesystem::path& folder,
                          const std::function<void()>& heard) {
    WriteToneWav(folder / "menu.wav", 10);
    WriteToneWav(folder / "chase.wav", 10);
    SoundSource menu(device, AudioClip::OpenStream(folder / "menu.wav"), "music", true);
    SoundSource chase(device, AudioClip::OpenStream(folder / "chase.wav"), "music", true);
    menu.Play();
    ASSERT_TRUE(menu.IsPlaying());
    device.Update(1.0);
    chase.Play();
    EXPECT_TRUE(chase.IsPlaying());
    EXPECT_TRUE(menu.IsPaused()) << "held by the theme started over it";
    device.Update(0.5);
    EXPECT_DOUBLE_EQ(menu.Time(), 1.0);
    EXPECT_DOUBLE_EQ(chase.Time(), 0.5);
    menu.Resume();
    EXPECT_TRUE(menu.IsPlaying());
    EXPECT_TRUE(chase.IsPaused());
    device.Update(0.25);
    EXPECT_DOUBLE_EQ(menu.Time(), 1.25);
    menu.Stop();
    EXPECT_FALSE(menu.IsPlaying());
    EXPECT_TRUE(chase.IsPaused()) << "stopping one does not start another";
    chase.Resume();
    EXPECT_TRUE(chase.IsPlaying());
    EXPECT_DOUBLE_EQ(chase.Time(), 0.5);
    // A clip in memory plays beside the stream.
    SoundSource step(device, AudioClip::FromSamples(std::vector<std::int16_t>(22050, 100), 1, 22050),
                     "sounds");
    step.Play();
    EXPECT_TRUE(step.IsPlaying());
    EXPECT_TRUE(chase.IsPlaying());
    step.Stop();
    heard();
}

TEST_F(SdlAudioDeviceTest, AThemeStreamsFromItsFileOneStreamAtATime) {
    test::TempDir dir;
    PlayOneStreamAtATime(*device, dir.Path(), [] {
        EXPECT_NE(Mix_PlayingMusic(), 0) << "on SDL_mixer's music stream";
        EXPECT_EQ(Mix_Playing(-1), 0) << "no channel holds it";
        MixTap tap;
        EXPECT_GT(tap.LeftAndRight().first, 0.0) << "the stream is heard";
    });
}

TEST(NullAudioDeviceStreams, OneStreamPlaysAtATimeAsOnTheSoundCard) {
    test::TempDir dir;
    const auto device = CreateAudioDevice(AudioBackend::Null);
    PlayOneStreamAtATime(*device, dir.Path(), [] {});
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

// The sound manager on the real game: the mixer levels from the settings' volumes and where the chase
// theme plays from when the monster starts it again.
#include "game/core/Sounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "app/lib/Session.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundEmitter.h"
#include "game/core/Game.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Sounds;
using testing_support::SessionFixture;
using testing_support::TempDir;

TEST(SoundsVolume, LevelsAreSevenAndAHalfTimesTheNaturalLogarithm) {
    SessionFixture session;
    session.Load();
    Sounds& sounds = *Sounds::GetInstance();
    engine::AudioMixer& mixer = session.Session().GetAudio().Mixer();
    struct Case {
        float volume;
        float decibels;
    };
    for (const Case c :
         {Case{1.0F, 0.0F}, Case{0.5F, -5.199F}, Case{0.1F, -17.269F}, Case{0.01F, -34.539F}}) {
        SCOPED_TRACE(c.volume);
        EXPECT_NEAR(Sounds::VolumeToDecibels(c.volume), c.decibels, 1e-3F);
        sounds.UpdateSoundsVolume(c.volume);
        sounds.UpdateMusicVolume(c.volume);
        EXPECT_NEAR(mixer.GetFloat(Sounds::kSoundsParameter).value_or(1.0F), c.decibels, 1e-3F);
        EXPECT_NEAR(mixer.GetFloat(Sounds::kMusicParameter).value_or(1.0F), c.decibels, 1e-3F);
    }
    EXPECT_NEAR(mixer.GroupGain(sounds.soundsGroup), std::pow(10.0F, -34.539F / 20.0F), 1e-5F);

    // A volume of 0 is silence, not an error.
    sounds.UpdateSoundsVolume(0.0F);
    EXPECT_EQ(mixer.GroupGain(sounds.soundsGroup), 0.0F);
    EXPECT_GT(mixer.GroupGain(sounds.musicGroup), 0.0F);
}

// Writes a silent mono 16-bit WAV of that length.
void WriteSilence(const std::filesystem::path& file, int seconds) {
    constexpr std::uint32_t kRate = 8000;
    const std::uint32_t bytes = kRate * 2 * static_cast<std::uint32_t>(seconds);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&out](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            out.put(static_cast<char>((v >> (8 * i)) & 0xFFU));
        }
    };
    auto u16 = [&out](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFFU));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    u32(36 + bytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(bytes);
    out << std::string(bytes, '\0');
}

// The game with a chase and a menu theme of its own: the build's clips are not needed for where it plays
// from.
class SoundsChaseTheme : public ::testing::Test {
protected:
    void SetUp() override {
        WriteSilence(clips.Path() / "chase_theme.wav", 30);
        WriteSilence(clips.Path() / "daughter_theme.wav", 30);
    }
    // A fresh game: the chase theme has never been paused.
    void Start() {
        session.reset();
        app::SessionConfig config;
        config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
        config.prefsDir = prefs.Path();
        config.soundsDir = clips.Path();
        config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
        config.localeSource = [] { return std::vector<std::string>{"en_US"}; };
        session = std::make_unique<app::Session>(config);
        session->LoadFirstScene();
    }
    static Sounds& sounds() { return *Sounds::GetInstance(); }
    static engine::SoundEmitter& theme() { return *sounds().chaseTheme; }
    void Seconds(int seconds) {
        for (int i = 0; i < seconds * 50; ++i) {
            session->Frame(0.02);
        }
    }

    TempDir clips{"nightshift-clips"};
    TempDir prefs{"nightshift-prefs"};
    std::unique_ptr<app::Session> session;
};

TEST_F(SoundsChaseTheme, StartsFromTheBeginningUnlessResumingAfterAPause) {
    struct Case {
        bool pausedFirst;
        bool play;
        double from;  // seconds into the clip right after the call
    };
    const Case cases[] = {{true, true, 0.0}, {true, false, 2.0}, {false, false, 0.0}, {false, true, 0.0}};
    for (const Case c : cases) {
        SCOPED_TRACE(std::string(c.pausedFirst ? "paused, " : "playing, ") + (c.play ? "play" : "resume"));
        Start();
        ASSERT_TRUE(sounds().chaseTheme);
        sounds().PlayChaseTheme(true);
        Seconds(2);
        ASSERT_NEAR(theme().Time(), 2.0, 0.03);
        if (c.pausedFirst) {
            sounds().StopChaseTheme();
            EXPECT_TRUE(theme().IsPaused());
            Seconds(1);
        }
        sounds().PlayChaseTheme(c.play);
        EXPECT_TRUE(theme().IsPlaying());
        EXPECT_NEAR(theme().Time(), c.from, 0.03);
        Seconds(1);
        EXPECT_NEAR(theme().Time(), c.from + 1.0, 0.03);
    }
}

TEST_F(SoundsChaseTheme, WithoutAnEarlierPauseNothingIsResumed) {
    Start();
    sounds().PlayChaseTheme(false);
    EXPECT_TRUE(theme().IsPlaying());
    EXPECT_DOUBLE_EQ(theme().Time(), 0.0);
    Seconds(1);
    EXPECT_NEAR(theme().Time(), 1.0, 0.03);
}

// The themes share one stream: a dialogue's theme over a chase holds the chase theme, which goes on
// where it was when the dialogue ends; a chase theme the game paused itself stays paused.
TEST_F(SoundsChaseTheme, ADialogueOverAChaseHoldsItsThemeUntilTheDialogueEnds) {
    Start();
    engine::SoundEmitter& dialogue = *sounds().daughterTheme;
    sounds().PlayChaseTheme(true);
    EXPECT_TRUE(dialogue.IsPaused()) << "the menu theme gave up the stream";
    Seconds(2);
    sounds().PlayDaughterTheme();
    EXPECT_TRUE(dialogue.IsPlaying());
    EXPECT_TRUE(theme().IsPaused());
    Seconds(1);
    sounds().StopDaughterTheme();
    EXPECT_FALSE(dialogue.IsPlaying());
    EXPECT_TRUE(theme().IsPlaying());
    EXPECT_NEAR(theme().Time(), 2.0, 0.03);
    sounds().StopChaseTheme();
    sounds().PlayDaughterTheme();
    Seconds(1);
    sounds().StopDaughterTheme();
    EXPECT_TRUE(theme().IsPaused());
    EXPECT_NEAR(theme().Time(), 2.0, 0.03);
}

TEST_F(SoundsChaseTheme, TheMenuThemePlaysFromStartUpUntilARunBegins) {
    Start();
    engine::SoundEmitter& menu = *sounds().daughterTheme;
    EXPECT_TRUE(menu.IsPlaying());
    game::Game::GetInstance()->BeginGame(false);
    for (int i = 0; i < 35; ++i) {
        session->Frame(0.02);
    }
    EXPECT_TRUE(menu.IsPlaying());  // still covering the screen
    for (int i = 0; i < 10; ++i) {
        session->Frame(0.02);
    }
    EXPECT_FALSE(menu.IsPlaying());
    EXPECT_EQ(game::Game::GetInstance()->GetState(), game::Game::kPlaying);
}

}  // namespace

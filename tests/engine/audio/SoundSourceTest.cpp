/*
 * Follows a sound source through playing, pausing, resuming, stopping and being moved, on a null
 * device whose clock moves only when a test calls Update. Elapsed time is therefore exact and no
 * test waits for real sound. The fixture holds a looping 12 second clip and a 2.5 second clip that
 * plays once, both on the same device, whose count of active voices shows whether a voice was left
 * behind.
 */
#include "engine/audio/SoundSource.h"

#include <gtest/gtest.h>

#include "engine/audio/NullAudioDevice.h"

namespace engine {
namespace {

std::shared_ptr<const AudioClip> Clip(double seconds) {
    return AudioClip::FromSamples(std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 1000.0)), 1,
                                  1000);
}

class SoundSourceTest : public ::testing::Test {
protected:
    NullAudioDevice device;
    SoundSource theme{device, Clip(12.0), "Music", true};
    SoundSource scream{device, Clip(2.5), "Sounds", false};
};

TEST_F(SoundSourceTest, ResumeContinuesWherePauseHeld) {
    theme.Play();
    device.Update(3.0);
    theme.Pause();
    EXPECT_TRUE(theme.IsPaused());
    EXPECT_FALSE(theme.IsPlaying());

    // Time that passes during the pause must not count: the position stays at 3.0, and 0.5 more
    // after resuming makes 3.5.
    device.Update(5.0);
    EXPECT_DOUBLE_EQ(theme.Time(), 3.0);

    theme.Resume();
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_FALSE(theme.IsPaused());
    device.Update(0.5);
    EXPECT_DOUBLE_EQ(theme.Time(), 3.5);
}

TEST_F(SoundSourceTest, PlayRestartsFromTheBeginningAlsoWhenPaused) {
    theme.Play();
    device.Update(4.0);
    theme.Play();
    EXPECT_DOUBLE_EQ(theme.Time(), 0.0);

    device.Update(2.0);
    theme.Pause();
    theme.Play();
    EXPECT_TRUE(theme.IsPlaying());
    EXPECT_DOUBLE_EQ(theme.Time(), 0.0);
    // Three calls to Play still leave a single voice, since each restart replaces the one before.
    EXPECT_EQ(device.ActiveVoices(), 1u);
}

TEST_F(SoundSourceTest, ResumeWithoutPauseChangesNothing) {
    // Never played: nothing starts.
    theme.Resume();
    EXPECT_FALSE(theme.IsPlaying());

    // Playing: it does not restart.
    theme.Play();
    device.Update(2.0);
    theme.Resume();
    EXPECT_DOUBLE_EQ(theme.Time(), 2.0);

    // Stopped: it does not come back.
    theme.Stop();
    theme.Resume();
    EXPECT_FALSE(theme.IsPlaying());
    EXPECT_FALSE(theme.IsPaused());

    // Pause when not playing does not make it paused either.
    theme.Pause();
    EXPECT_FALSE(theme.IsPaused());
}

TEST_F(SoundSourceTest, ClipEndsUnlessItLoops) {
    scream.Play();
    theme.Play();
    device.Update(2.0);
    EXPECT_TRUE(scream.IsPlaying());
    // 2.0 + 0.6 = 2.6 seconds runs past the 2.5 second clip, so it ends and its time reads zero
    // again.
    device.Update(0.6);
    EXPECT_FALSE(scream.IsPlaying());
    EXPECT_DOUBLE_EQ(scream.Time(), 0.0);

    device.Update(10.0);
    EXPECT_TRUE(theme.IsPlaying());
    // 2.0 + 0.6 + 10.0 = 12.6 seconds into a 12 second loop wraps to 0.6. The wrap may leave a
    // rounding error, hence the tolerance.
    EXPECT_NEAR(theme.Time(), 0.6, 1e-9);
}

TEST_F(SoundSourceTest, PausedClipDoesNotRunOut) {
    scream.Play();
    device.Update(2.0);
    scream.Pause();
    device.Update(60.0);
    EXPECT_TRUE(scream.IsPaused());
    scream.Resume();
    // The 60 paused seconds are not counted: 2.0 + 0.4 = 2.4 is still inside the 2.5 second clip,
    // and 0.2 more ends it.
    device.Update(0.4);
    EXPECT_TRUE(scream.IsPlaying());
    device.Update(0.2);
    EXPECT_FALSE(scream.IsPlaying());
}

TEST_F(SoundSourceTest, SourceGoneOrMovedLeavesNoStrayVoice) {
    {
        SoundSource blackout(device, Clip(2.0), "Sounds");
        blackout.Play();
        SoundSource moved = std::move(blackout);
        EXPECT_TRUE(moved.IsPlaying());
        EXPECT_FALSE(
            blackout.IsPlaying());  // NOLINT(bugprone-use-after-move,clang-analyzer-cplusplus.Move): idle
        EXPECT_EQ(device.ActiveVoices(), 1u);
    }
    // Leaving the scope destroys both sources, and the one that took over the voice must end it.
    EXPECT_EQ(device.ActiveVoices(), 0u);

    theme.Play();
    SoundSource other(device, Clip(1.0), "Sounds");
    other.Play();
    // Assigning over a playing source ends its old voice and takes over the other's, so one voice
    // remains rather than two.
    theme = std::move(other);
    EXPECT_EQ(device.ActiveVoices(), 1u);
    EXPECT_TRUE(theme.IsPlaying());
}

TEST_F(SoundSourceTest, SourceWithoutClipNeverPlays) {
    SoundSource empty(device, nullptr, "Sounds");
    empty.Play();
    EXPECT_FALSE(empty.IsPlaying());
    empty.Pause();
    empty.Resume();
    EXPECT_FALSE(empty.IsPaused());
}

TEST_F(SoundSourceTest, VolumeChangeReachesThePlayingVoice) {
    scream.Play();
    scream.SetVolume(0.25f);
    EXPECT_FLOAT_EQ(scream.Gain(), 0.25f);
    // Volume is capped at 1, so 3.0 plays at full gain.
    scream.SetVolume(3.0f);
    EXPECT_FLOAT_EQ(scream.Gain(), 1.0f);
}

}  // namespace
}  // namespace engine

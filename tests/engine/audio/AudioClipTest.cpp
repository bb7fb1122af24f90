/*
 * Checks the ways to get a clip: decoded whole from a WAV file, opened as a stream, or made from
 * samples in memory. The files are built byte by byte by one helper and written to a temporary
 * folder, so expected values can be worked out by hand. Input that cannot be used must give a null
 * clip and exactly one warning, which is counted with a log capture made for each file.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/TestSupport.h"

namespace engine {
namespace {

// A minimal WAV: 8-bit unsigned stereo, which the loader must turn into 16-bit samples.
std::string EightBitStereoWav(const std::vector<std::uint8_t>& frames, std::uint32_t rate) {
    // Appends the lowest byte first, as WAV wants it: 8000 is 0x1F40, so four bytes come out as 40
    // 1F 00 00.
    const auto put = [](std::string& out, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        }
    };
    std::string out = "RIFF";
    // The RIFF size leaves out its own 8 byte head: of the 44 header bytes, 36 remain, plus the
    // samples.
    put(out, 36 + static_cast<std::uint32_t>(frames.size()), 4);
    out += "WAVEfmt ";
    put(out, 16, 4);
    // Format 1 is plain PCM, then the two channels. At one byte a sample a frame takes 2 bytes,
    // hence rate * 2 bytes a second below.
    put(out, 1, 2);
    put(out, 2, 2);
    put(out, rate, 4);
    put(out, rate * 2, 4);
    put(out, 2, 2);
    put(out, 8, 2);
    out += "data";
    put(out, static_cast<std::uint32_t>(frames.size()), 4);
    out.append(frames.begin(), frames.end());
    return out;
}

TEST(AudioClipTest, LoadsAWavAsSixteenBitSamples) {
    test::TempDir dir;
    test::WriteText(dir.Path() / "click.wav",
                    EightBitStereoWav({128, 255, 0, 128, 128, 128, 128, 128}, 8000));

    const auto clip = AudioClip::LoadWav(dir.Path() / "click.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "click");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 8000);
    EXPECT_EQ(clip->FrameCount(), 4u);
    EXPECT_DOUBLE_EQ(clip->Duration(), 4.0 / 8000.0);
    ASSERT_EQ(clip->Samples().size(), 8u);
    // Eight-bit samples are centred on 128, so 128 becomes 0, 255 becomes 127 * 256 = 32512 and 0
    // becomes -32768.
    EXPECT_EQ(clip->Samples()[0], 0);
    EXPECT_GT(clip->Samples()[1], 32000);
    EXPECT_LT(clip->Samples()[2], -32000);
}

// Loaded for a sound card of another format (here mono, the card at twice the rate), the clip comes in the
// card's format, as long as it was.
TEST(AudioClipTest, LoadsIntoTheFormatAskedFor) {
    test::TempDir dir;
    std::vector<std::uint8_t> frames;
    for (int i = 0; i < 400; ++i) {
        // Measured from the centre 128 the sides are +72 and -68; their mean of 2 becomes 512 in
        // 16 bits.
        frames.push_back(200);  // left
        frames.push_back(60);   // right
    }
    test::WriteText(dir.Path() / "hum.wav", EightBitStereoWav(frames, 8000));

    const auto clip = AudioClip::LoadWav(dir.Path() / "hum.wav", AudioClip::Format{1, 16000});
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->SampleRate(), 16000);
    // Twice the rate needs about twice the frames for the same length; the resampler may be off by
    // two source frames.
    EXPECT_NEAR(clip->Duration(), 400.0 / 8000.0, 2.0 / 8000.0);
    // The two channels' mean, in the middle where no filter edge reaches.
    EXPECT_NEAR(clip->Samples()[clip->FrameCount() / 2], (72 - 68) * 256.0 / 2.0, 512);
}

TEST(AudioClipTest, UnreadableFilesGiveNoClipAndOneWarning) {
    test::TempDir dir;
    test::WriteText(dir.Path() / "text.wav", "not a sound");
    // No such file, a file that is not a WAV, and a folder.
    for (const auto& file : {dir.Path() / "missing.wav", dir.Path() / "text.wav", dir.Path()}) {
        test::LogCapture log;
        EXPECT_EQ(AudioClip::LoadWav(file), nullptr) << file;
        EXPECT_EQ(log.Warnings(), 1u) << file;
    }
}

// A long theme is streamed: its length and format come from the header, and no sample is kept.
TEST(AudioClipTest, AStreamKeepsTheFormatAndLengthButNoSamples) {
    test::TempDir dir;
    // 8000 frames a second, 2 bytes each, for 3 s: 48000 bytes or 24000 frames.
    std::string wav = EightBitStereoWav(std::vector<std::uint8_t>(std::size_t{8000} * 2 * 3, 128), 8000);
    // A chunk the reader must step over before the data (an odd size, padded to an even one).
    wav.insert(36, std::string("LIST\x03\x00\x00\x00"
                               "abc\x00",
                               12));
    // With the overall size zeroed, the length has to come from the data chunk. The count of 4 is
    // needed because a plain literal would end at its first zero byte.
    wav.replace(4, 4, std::string("\x00\x00\x00\x00", 4));
    test::WriteText(dir.Path() / "theme.wav", wav);

    const auto clip = AudioClip::OpenStream(dir.Path() / "theme.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsStreamed());
    EXPECT_EQ(clip->File(), dir.Path() / "theme.wav");
    EXPECT_EQ(clip->Name(), "theme");
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->SampleRate(), 8000);
    EXPECT_EQ(clip->FrameCount(), 24000U);
    EXPECT_DOUBLE_EQ(clip->Duration(), 3.0);
    EXPECT_TRUE(clip->Samples().empty());
    // The same file loaded whole is not a stream: the way of opening decides, not the file.
    EXPECT_FALSE(AudioClip::LoadWav(dir.Path() / "theme.wav")->IsStreamed());
}

TEST(AudioClipTest, AStreamOfAnUnreadableFileGivesNoClipAndOneWarning) {
    test::TempDir dir;
    const std::string wav = EightBitStereoWav({128, 128, 128, 128}, 8000);
    std::string compressed = wav;
    // Byte 20 is the low byte of the format number, and byte 22, changed below, that of the
    // channel count.
    compressed[20] = 2;  // not PCM
    std::string noChannels = wav;
    noChannels[22] = 0;
    // The first 30 bytes end inside the format chunk; the first 36 hold all of it but no data
    // chunk.
    const std::vector<std::pair<const char*, std::string>> files{{"text.wav", "not a sound"},
                                                                 {"cut.wav", wav.substr(0, 30)},
                                                                 {"nodata.wav", wav.substr(0, 36)},
                                                                 {"compressed.wav", compressed},
                                                                 {"nochannels.wav", noChannels}};
    for (const auto& [name, bytes] : files) {
        test::WriteText(dir.Path() / name, bytes);
    }
    std::vector<std::filesystem::path> paths{dir.Path() / "missing.wav", dir.Path()};
    for (const auto& file : files) {
        paths.push_back(dir.Path() / file.first);
    }
    for (const auto& file : paths) {
        test::LogCapture log;
        EXPECT_EQ(AudioClip::OpenStream(file), nullptr) << file;
        EXPECT_EQ(log.Warnings(), 1U) << file;
    }
}

TEST(AudioClipTest, SamplesMadeInMemoryNeedAPlayableShape) {
    test::LogCapture log;
    // No channels, too many channels and a rate of zero are each refused with a warning of their
    // own.
    EXPECT_EQ(AudioClip::FromSamples({1, 2}, 0, 44100), nullptr);
    EXPECT_EQ(AudioClip::FromSamples({1, 2}, 9, 44100), nullptr);
    EXPECT_EQ(AudioClip::FromSamples({1, 2}, 1, 0), nullptr);
    EXPECT_EQ(log.Warnings(), 3u);

    // Five samples make two whole stereo frames; the odd one is not counted. Two frames at 10 a
    // second last 0.2 s.
    const auto stereo = AudioClip::FromSamples({1, 2, 3, 4, 5}, 2, 10);
    ASSERT_NE(stereo, nullptr);
    EXPECT_EQ(stereo->FrameCount(), 2u);
    EXPECT_DOUBLE_EQ(stereo->Duration(), 0.2);
}

}  // namespace
}  // namespace engine

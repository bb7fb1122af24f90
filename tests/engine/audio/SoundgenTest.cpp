// Runs the soundgen tool as the build does: a recipe file in, WAV files out.

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <ostream>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioClip.h"
#include "tests/support/TestSupport.h"

namespace engine {
namespace {

// The tool is run from the build tree, so it has to be built before these tests run.
const std::filesystem::path kSoundgen = std::filesystem::path(NS_BINARY_DIR) / "tools" / "bin" / "soundgen";

// What one run of the tool left behind: its exit status, or -1 if it did not exit normally, and
// everything it wrote to standard error.
struct ToolRun {
    int status;
    std::string errors;
};

// Runs the tool through the shell, with each path in single quotes so that spaces survive, and
// sends standard error to a file that is read back once the tool has finished. A path containing a
// single quote would break the command.
ToolRun Soundgen(const std::filesystem::path& recipes, const std::filesystem::path& output,
                 const std::filesystem::path& errors) {
    const std::string command = "'" + kSoundgen.string() + "' '" + recipes.string() + "' '" +
                                output.string() + "' 2>'" + errors.string() + "'";
    // system() returns a wait status, not the exit code, so it has to be unpacked. Exit codes are
    // never negative, which keeps -1 distinct from anything the tool can return.
    const int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test::ReadText(errors)};
}

// Reads size bytes starting at the given offset, lowest byte first, by walking from the last byte
// down and shifting. The bytes 40 1F hex give 0x1F40 = 8000. The offset is not checked against the
// length, so callers must know the string is long enough; size is at most 4.
std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
    }
    return value;
}

// A small recipe that still uses many of the fields: a pitched and a plain-frequency note, a
// repeat, an envelope, a sweep, and a filtered noise layer. The low sample rate keeps the output
// short enough to work out its sizes by hand.
constexpr const char* kTinyRecipe = R"({
  "sampleRate": 8000,
  "sounds": {
    "beep": {
      "duration": 0.25,
      "layers": [
        {"wave": "square", "volume": 0.5, "sweep": -12,
         "envelope": {"attack": 0.01, "decay": 0.05, "sustain": 0.5, "release": 0.05},
         "notes": [{"start": 0, "length": 0.1, "pitch": "A4"},
                   {"start": 0.1, "length": 0.05, "frequency": 880, "repeat": {"count": 2, "every": 0.05}}]},
        {"wave": "noise", "volume": 0.2, "lowpass": 1000, "notes": [{"start": 0, "length": 0.2}]}
      ]
    }
  }
})";

class SoundgenTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so a missing tool gives one clear
    // message instead of a string of failed runs.
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kSoundgen)) << "build the soundgen target first: " << kSoundgen;
    }

    test::TempDir dir;
};

TEST_F(SoundgenTest, WritesAMonoSixteenBitWavPerSound) {
    test::WriteText(dir.Path() / "sounds.json", kTinyRecipe);
    const ToolRun run = Soundgen(dir.Path() / "sounds.json", dir.Path() / "out", dir.Path() / "errors.txt");
    ASSERT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, "");

    const std::string wav = test::ReadText(dir.Path() / "out" / "beep.wav");
    constexpr std::uint32_t kFrames = 2000;  // 0.25 s at 8000 Hz
    // A 44 byte header and 2 bytes per frame make 4044 bytes. This must be an ASSERT, because the
    // header reads below rely on the string being that long.
    ASSERT_EQ(wav.size(), 44 + 2 * kFrames);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out its own 8 byte tag and length: 4044 - 8 = 4036.
    EXPECT_EQ(LittleEndian(wav, 4, 4), 36 + 2 * kFrames);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(LittleEndian(wav, 16, 4), 16u);
    EXPECT_EQ(LittleEndian(wav, 20, 2), 1u);  // PCM
    EXPECT_EQ(LittleEndian(wav, 22, 2), 1u);  // mono
    EXPECT_EQ(LittleEndian(wav, 24, 4), 8000u);
    // Bytes per second: 8000 frames of 2 bytes each. The next field is the size of one frame.
    EXPECT_EQ(LittleEndian(wav, 28, 4), 16000u);
    EXPECT_EQ(LittleEndian(wav, 32, 2), 2u);
    EXPECT_EQ(LittleEndian(wav, 34, 2), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(LittleEndian(wav, 40, 4), 2 * kFrames);

    // The game's loader reads it, and it is not silence.
    const auto clip = AudioClip::LoadWav(dir.Path() / "out" / "beep.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->FrameCount(), kFrames);
    // Only a clip in which every sample is zero would make the count of zeros equal the frame
    // count.
    EXPECT_NE(std::count(clip->Samples().begin(), clip->Samples().end(), 0), static_cast<long>(kFrames));
}

// The recipe has a noise layer, so this also demands that the noise comes out the same on each
// run. The two runs write to separate folders, so neither overwrites the other's file.
TEST_F(SoundgenTest, SameRecipeGivesTheSameBytes) {
    test::WriteText(dir.Path() / "sounds.json", kTinyRecipe);
    ASSERT_EQ(Soundgen(dir.Path() / "sounds.json", dir.Path() / "a", dir.Path() / "errors.txt").status, 0);
    ASSERT_EQ(Soundgen(dir.Path() / "sounds.json", dir.Path() / "b", dir.Path() / "errors.txt").status, 0);
    EXPECT_EQ(test::ReadText(dir.Path() / "a" / "beep.wav"), test::ReadText(dir.Path() / "b" / "beep.wav"));
}

// One faulty recipe. The name becomes part of the test's name, and the recipe is an owned string
// because WithLayer builds most of them on the fly.
struct BadRecipe {
    const char* name;
    std::string recipe;
    const char* where;  // expected JSON path in the message
};

void PrintTo(const BadRecipe& c, std::ostream* out) {
    *out << c.name;
}

// Adds the parameter to the existing fixture, so each bad recipe gets the same check for the tool
// and its own temporary folder.
class SoundgenBadRecipeTest : public SoundgenTest, public ::testing::WithParamInterface<BadRecipe> {};

TEST_P(SoundgenBadRecipeTest, OneMessageNamingFileAndPathAndNoOutput) {
    const std::filesystem::path recipes = dir.Path() / "broken.json";
    test::WriteText(recipes, GetParam().recipe);
    const ToolRun run = Soundgen(recipes, dir.Path() / "out", dir.Path() / "errors.txt");

    EXPECT_EQ(run.status, 1);
    // One newline means one line of output: the tool reports a single problem and prints nothing
    // else.
    EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
    EXPECT_NE(run.errors.find(recipes.string()), std::string::npos) << run.errors;
    EXPECT_NE(run.errors.find(GetParam().where), std::string::npos) << run.errors;
    // Most of these recipes hold a valid sound "ok" ahead of the faulty one. Its file must be
    // absent too, so a recipe with an error anywhere writes none of its sounds.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "out" / "ok.wav"));
}

// Puts the given layer into a second sound, "bad", after a valid one called "ok". As it is the
// only layer there, the expected paths start with /sounds/bad/layers/0.
std::string WithLayer(const std::string& layer) {
    return R"({"sounds": {"ok": {"duration": 1, "layers": [{"wave": "sine", "notes": [{"start": 0, "length": 1,
               "frequency": 440}]}]}, "bad": {"duration": 1, "layers": [)" +
           layer + "]}}}";
}

// Each case breaks one rule and expects the JSON pointer of the offending field, or of the missing
// one. 1e400 is valid JSON syntax but too large for a double. In the last case the slash in the
// key "../up" appears as ~1, which is how a JSON pointer escapes it. The names go into test names,
// so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Recipes, SoundgenBadRecipeTest,
    ::testing::Values(
        BadRecipe{"NotJson", R"({"sounds": {"ok": )", "not valid JSON"},
        BadRecipe{"NoSounds", R"({"sampleRate": 8000})", "/sounds"},
        BadRecipe{"UnknownWave",
                  WithLayer(R"({"wave": "sin", "notes": [{"start": 0, "length": 1, "frequency": 440}]})"),
                  "/sounds/bad/layers/0/wave"},
        BadRecipe{"MisspeltField", WithLayer(R"({"wave": "saw", "envelope": {"relase": 1},
                                "notes": [{"start": 0, "length": 1, "frequency": 440}]})"),
                  "/sounds/bad/layers/0/envelope/relase"},
        BadRecipe{"BadPitch",
                  WithLayer(R"({"wave": "sine", "notes": [{"start": 0, "length": 1, "pitch": "H4"}]})"),
                  "/sounds/bad/layers/0/notes/0/pitch"},
        BadRecipe{"MissingFrequency",
                  WithLayer(R"({"wave": "square", "notes": [{"start": 0, "length": 1}]})"),
                  "/sounds/bad/layers/0/notes/0/frequency"},
        BadRecipe{"SustainOutOfRange", WithLayer(R"({"wave": "sine", "envelope": {"sustain": 2},
                                "notes": [{"start": 0, "length": 1, "frequency": 440}]})"),
                  "/sounds/bad/layers/0/envelope/sustain"},
        BadRecipe{
            "NumberTooLarge",
            WithLayer(R"({"wave": "sine", "notes": [{"start": 0, "length": 1e400, "frequency": 440}]})"),
            "/sounds/bad/layers/0/notes/0/length"},
        BadRecipe{"NoteAfterTheEnd",
                  WithLayer(R"({"wave": "sine", "notes": [{"start": 0, "length": 0.5, "frequency": 440},
                                {"start": 1.5, "length": 0.5, "frequency": 440}]})"),
                  "/sounds/bad/layers/0/notes/1/start"},
        BadRecipe{"RepeatRunsPastTheEnd",
                  WithLayer(R"({"wave": "sine", "notes": [{"start": 0, "length": 0.1, "frequency": 440,
                                "repeat": {"count": 5, "every": 0.25}}]})"),
                  "/sounds/bad/layers/0/notes/0/repeat"},
        BadRecipe{"NameLeavesTheFolder", R"({"sounds": {"../up": {"duration": 1, "layers": []}}})",
                  "/sounds/..~1up"}),
    [](const ::testing::TestParamInfo<BadRecipe>& param) { return std::string(param.param.name); });

// Wrong usage exits with 2, which tells it apart from the 1 of a bad recipe. The message itself is
// not checked, so it is thrown away.
TEST_F(SoundgenTest, MissingArgumentsAreAUsageError) {
    const std::string command = "'" + kSoundgen.string() + "' only-one 2>/dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 2);
}

}  // namespace
}  // namespace engine

// The game's own sounds, as the build synthesised them from content/recipes/sounds.json: each is there,
// as long as its recipe says, loud enough to hear, never clipped, and a loop joins its end to its start
// without a click. Nobody listens to them in CI, so their numbers are checked instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {
namespace {

const std::filesystem::path kRecipes =
    std::filesystem::path(NS_SOURCE_DIR) / "content" / "recipes" / "sounds.json";
const std::filesystem::path kSounds = std::filesystem::path(NS_BINARY_DIR) / "assets" / "sounds";

struct GameSound {
    std::string name;
    double duration = 0.0;
    bool loop = false;
};

std::vector<GameSound> ReadRecipes() {
    std::ifstream file(kRecipes);
    const nlohmann::json book = nlohmann::json::parse(file, nullptr, false);
    std::vector<GameSound> sounds;
    if (book.is_discarded() || !book.contains("sounds")) {
        return sounds;
    }
    for (const auto& [name, recipe] : book["sounds"].items()) {
        sounds.push_back({name, recipe.value("duration", 0.0), recipe.value("loop", false)});
    }
    return sounds;
}

void PrintTo(const GameSound& sound, std::ostream* out) {
    *out << sound.name;
}

std::vector<GameSound> ReadLoops() {
    std::vector<GameSound> loops = ReadRecipes();
    std::erase_if(loops, [](const GameSound& sound) { return !sound.loop; });
    return loops;
}

std::string TestName(const ::testing::TestParamInfo<GameSound>& param) {
    std::string name = param.param.name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

class GameSoundTest : public ::testing::TestWithParam<GameSound> {};
class GameLoopTest : public ::testing::TestWithParam<GameSound> {};

TEST_P(GameSoundTest, IsAudibleUnclippedAndAsLongAsItsRecipe) {
    const GameSound& sound = GetParam();
    const auto clip = AudioClip::LoadWav(kSounds / (sound.name + ".wav"));
    ASSERT_NE(clip, nullptr) << "not built: " << sound.name;
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_NEAR(clip->Duration(), sound.duration, 1.0 / clip->SampleRate());

    const std::vector<std::int16_t>& samples = clip->Samples();
    int peak = 0;
    double energy = 0.0;
    std::size_t railed = 0;
    for (const std::int16_t sample : samples) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
        energy += static_cast<double>(sample) * sample;
        railed += std::abs(static_cast<int>(sample)) >= 32767 ? 1 : 0;
    }
    const double rms = std::sqrt(energy / static_cast<double>(samples.size())) / 32767.0;
    EXPECT_EQ(railed, 0U) << "clipped: the recipe's layers add up past full scale";
    EXPECT_GE(peak, 32767 / 10) << "quieter than -20 dB at its loudest";
    EXPECT_GE(rms, 0.005) << "almost silent";
}

TEST_P(GameLoopTest, JoinsItsEndToItsStartWithoutAClick) {
    const GameSound& sound = GetParam();
    const auto clip = AudioClip::LoadWav(kSounds / (sound.name + ".wav"));
    ASSERT_NE(clip, nullptr);
    const std::vector<std::int16_t>& samples = clip->Samples();
    ASSERT_GT(samples.size(), 2U);
    // The step from the last sample round to the first is no bigger than the biggest step inside the sound.
    int biggest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        biggest = std::max(biggest, std::abs(samples[i] - samples[i - 1]));
    }
    const int seam = std::abs(samples.front() - samples.back());
    EXPECT_LE(seam, biggest) << "a click where the loop starts again";
}

INSTANTIATE_TEST_SUITE_P(Recipes, GameSoundTest, ::testing::ValuesIn(ReadRecipes()), TestName);
INSTANTIATE_TEST_SUITE_P(Recipes, GameLoopTest, ::testing::ValuesIn(ReadLoops()), TestName);

TEST(GameSoundsTest, TheRecipeBookReads) {
    EXPECT_FALSE(ReadRecipes().empty()) << kRecipes;
}

}  // namespace
}  // namespace engine

// soundgen: synthesises the game's sounds from content/recipes/sounds.json into WAV files, so that the
// repository carries recipes instead of recordings.
//
//   soundgen <recipes.json> <output folder>
//
// Exit status: 0 when every sound was written, 1 for a bad recipe or a failed write, 2 for bad usage.

#include <filesystem>
#include <vector>

#include "tools/common/RecipeFiles.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"
#include "tools/soundgen/Wav.h"

namespace {

std::vector<recipes::Output> Synthesise(const soundgen::RecipeBook& book) {
    std::vector<recipes::Output> outputs;
    for (const soundgen::Sound& sound : book.sounds) {
        outputs.push_back({sound.name + ".wav",
                           soundgen::EncodeWav(soundgen::Render(sound, book.sampleRate), book.sampleRate)});
    }
    return outputs;
}

int Run(const std::filesystem::path& recipesFile, const std::filesystem::path& outputFolder) {
    return recipes::Run<soundgen::RecipeError>(recipesFile, outputFolder, soundgen::ParseRecipes, Synthesise);
}

}  // namespace

int main(int argc, char** argv) {
    return recipes::Main(argc, argv, "soundgen", Run);
}

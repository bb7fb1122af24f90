// soundgen: synthesises the game's sounds from content/recipes/sounds.json into WAV files, so that the
// repository carries recipes instead of recordings.
//
//   soundgen <recipes.json> <output folder>
//
// Exit status: 0 when every sound was written, 1 for a bad recipe or a failed write, 2 for bad usage.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/common/RecipeFiles.h"
#include "tools/soundgen/Recipe.h"
#include "tools/soundgen/Synth.h"
#include "tools/soundgen/Wav.h"

namespace {

namespace fs = std::filesystem;

int Run(const fs::path& recipesFile, const fs::path& outputFolder) {
    const std::optional<nlohmann::json> document = recipes::ReadDocument(recipesFile);
    if (!document) {
        return 1;
    }

    soundgen::RecipeBook book;
    try {
        book = soundgen::ParseRecipes(*document);
    } catch (const soundgen::RecipeError& error) {
        const std::string where = error.Where().empty() ? "(top level)" : error.Where();
        std::cerr << recipesFile.string() << ": " << where << ": " << error.what() << "\n";
        return 1;
    }

    if (!recipes::MakeFolder(outputFolder)) {
        return 1;
    }
    for (const soundgen::Sound& sound : book.sounds) {
        const fs::path file = outputFolder / (sound.name + ".wav");
        if (!recipes::WriteAtomically(
                file, soundgen::EncodeWav(soundgen::Render(sound, book.sampleRate), book.sampleRate))) {
            std::cerr << file.string() << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: soundgen <recipes.json> <output folder>\n";
        return 2;
    }
    return Run(argv[1], argv[2]);
}

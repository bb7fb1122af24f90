// icongen: paints the slot-bar icons of the items from content/recipes/icons.json into PNG files, so that
// the repository carries recipes instead of pictures.
//
//   icongen <recipes.json> <output folder>
//
// Exit status: 0 when every icon was written, 1 for a bad recipe or a failed write, 2 for bad usage.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "tools/common/RecipeFiles.h"
#include "tools/icongen/Canvas.h"
#include "tools/icongen/Recipe.h"

namespace {

namespace fs = std::filesystem;

int Run(const fs::path& recipesFile, const fs::path& outputFolder) {
    const std::optional<nlohmann::json> document = recipes::ReadDocument(recipesFile);
    if (!document) {
        return 1;
    }

    icongen::RecipeBook book;
    try {
        book = icongen::ParseRecipes(*document);
    } catch (const icongen::RecipeError& error) {
        const std::string where = error.Where().empty() ? "(top level)" : error.Where();
        std::cerr << recipesFile.string() << ": " << where << ": " << error.what() << "\n";
        return 1;
    }

    if (!recipes::MakeFolder(outputFolder)) {
        return 1;
    }
    for (const icongen::Icon& icon : book.icons) {
        icongen::Canvas canvas(book.size, book.supersample);
        for (const icongen::Shape& shape : icon.shapes) {
            canvas.Paint(shape);
        }
        const std::string png = icongen::EncodePng(canvas.Pixels(), canvas.Size());
        const fs::path file = outputFolder / (icon.name + ".png");
        if (png.empty() || !recipes::WriteAtomically(file, png)) {
            std::cerr << file.string() << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: icongen <recipes.json> <output folder>\n";
        return 2;
    }
    return Run(argv[1], argv[2]);
}

// icongen: paints the slot-bar icons of the items from content/recipes/icons.json into PNG files, so that
// the repository carries recipes instead of pictures.
//
//   icongen <recipes.json> <output folder>
//
// Exit status: 0 when every icon was written, 1 for a bad recipe or a failed write, 2 for bad usage.

#include <filesystem>
#include <vector>

#include "tools/common/RecipeFiles.h"
#include "tools/icongen/Canvas.h"
#include "tools/icongen/Recipe.h"

namespace {

std::vector<recipes::Output> Paint(const icongen::RecipeBook& book) {
    std::vector<recipes::Output> outputs;
    for (const icongen::Icon& icon : book.icons) {
        icongen::Canvas canvas(book.size, book.supersample);
        for (const icongen::Shape& shape : icon.shapes) {
            canvas.Paint(shape);
        }
        outputs.push_back({icon.name + ".png", icongen::EncodePng(canvas.Pixels(), canvas.Size())});
    }
    return outputs;
}

int Run(const std::filesystem::path& recipesFile, const std::filesystem::path& outputFolder) {
    return recipes::Run<icongen::RecipeError>(recipesFile, outputFolder, icongen::ParseRecipes, Paint);
}

}  // namespace

int main(int argc, char** argv) {
    return recipes::Main(argc, argv, "icongen", Run);
}

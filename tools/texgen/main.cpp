// texgen: makes the building's surfaces from content/recipes/surfaces.json: for each, an albedo picture
// and a normal map (from the height field the recipe paints, the roughness in its alpha), as PNG files,
// so that the repository carries recipes instead of pictures.
//
//   texgen <recipes.json> <output folder>
//
// Exit status: 0 when every picture was written, 1 for a bad recipe or a failed write, 2 for bad usage.

#include <filesystem>
#include <vector>

#include "tools/common/RecipeFiles.h"
#include "tools/texgen/SurfacePainter.h"
#include "tools/texgen/SurfaceRecipe.h"

namespace {

std::vector<recipes::Output> Make(const texgen::SurfaceBook& book) {
    std::vector<recipes::Output> outputs;
    for (const texgen::Surface& surface : book.surfaces) {
        texgen::SurfacePainter painter(surface);
        for (const texgen::Layer& layer : surface.layers) {
            painter.Paint(layer);
        }
        outputs.push_back({surface.name + ".png", texgen::EncodePng(painter.Albedo(), painter.Size())});
        outputs.push_back({surface.name + texgen::kNormalSuffix + ".png",
                           texgen::EncodePng(painter.Normals(), painter.Size())});
    }
    return outputs;
}

int Run(const std::filesystem::path& recipesFile, const std::filesystem::path& outputFolder) {
    return recipes::Run<texgen::RecipeError>(recipesFile, outputFolder, texgen::ParseSurfaces, Make);
}

}  // namespace

int main(int argc, char** argv) {
    return recipes::Main(argc, argv, "texgen", Run);
}

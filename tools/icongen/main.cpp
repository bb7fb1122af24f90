// icongen: paints the slot-bar icons of the items from tools/icongen/icons.json into PNG files, so that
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

#include "tools/icongen/Canvas.h"
#include "tools/icongen/Recipe.h"

namespace {

namespace fs = std::filesystem;

bool WriteAtomically(const fs::path& file, const std::string& bytes) {
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    fs::rename(temporary, file, error);
    return !error;
}

int Run(const fs::path& recipes, const fs::path& outputFolder) {
    std::ifstream in(recipes, std::ios::binary);
    if (!in) {
        std::cerr << recipes.string() << ": cannot be read\n";
        return 1;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    nlohmann::json document;
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        std::cerr << recipes.string() << ": not valid JSON (" << error.what() << ")\n";
        return 1;
    }

    icongen::RecipeBook book;
    try {
        book = icongen::ParseRecipes(document);
    } catch (const icongen::RecipeError& error) {
        const std::string where = error.Where().empty() ? "(top level)" : error.Where();
        std::cerr << recipes.string() << ": " << where << ": " << error.what() << "\n";
        return 1;
    }

    std::error_code error;
    fs::create_directories(outputFolder, error);
    if (error) {
        std::cerr << outputFolder.string() << ": cannot create the folder (" << error.message() << ")\n";
        return 1;
    }
    for (const icongen::Icon& icon : book.icons) {
        icongen::Canvas canvas(book.size, book.supersample);
        for (const icongen::Shape& shape : icon.shapes) {
            canvas.Paint(shape);
        }
        const std::string png = icongen::EncodePng(canvas.Pixels(), canvas.Size());
        const fs::path file = outputFolder / (icon.name + ".png");
        if (png.empty() || !WriteAtomically(file, png)) {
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

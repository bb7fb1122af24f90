#ifndef TOOLS_COMMON_RECIPEFILES_H
#define TOOLS_COMMON_RECIPEFILES_H

// The file side of the asset tools: reading a recipe file and writing what it makes.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace recipes {

// Writes the bytes to a temporary file beside `file`, then renames it over: a broken build never leaves
// half a picture or sound behind.
inline bool WriteAtomically(const std::filesystem::path& file, const std::string& bytes) {
    std::filesystem::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, file, error);
    return !error;
}

// The recipe file as JSON; nullopt, with one message naming the file, when it cannot be read or parsed.
inline std::optional<nlohmann::json> ReadDocument(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << file.string() << ": cannot be read\n";
        return std::nullopt;
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        std::cerr << file.string() << ": not valid JSON (" << error.what() << ")\n";
        return std::nullopt;
    }
}

// Makes the output folder; false, with one message, when it cannot be made.
inline bool MakeFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::cerr << folder.string() << ": cannot create the folder (" << error.message() << ")\n";
        return false;
    }
    return true;
}

}  // namespace recipes

#endif

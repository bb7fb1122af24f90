#ifndef TOOLS_COMMON_RECIPEFILES_H
#define TOOLS_COMMON_RECIPEFILES_H

// The file side of the asset tools: reading a recipe file and writing what it makes.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/JsonReader.h"
#include "engine/core/ReadFile.h"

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

// The recipe file as JSON; nullopt, with one message naming the file (and the place of a number too
// large for a double), when it cannot be read or parsed.
inline std::optional<nlohmann::json> ReadDocument(const std::filesystem::path& file) {
    const std::optional<std::string> text = engine::ReadFile(file);
    if (!text) {
        std::cerr << file.string() << ": cannot be read\n";
        return std::nullopt;
    }
    engine::JsonReader::Result read = engine::JsonReader::Read(*text);
    if (!read.error.empty()) {
        std::cerr << file.string() << ": not valid JSON (" << read.error << ")\n";
        return std::nullopt;
    }
    if (!read.outOfRange.empty()) {
        const engine::JsonReader::Number& first = read.outOfRange.front();
        std::cerr << file.string() << ": " << first.place << ": the number " << first.text
                  << " is too large\n";
        return std::nullopt;
    }
    return std::move(read.value);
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

// One file a tool makes: its name in the output folder and its bytes.
struct Output {
    std::string fileName;
    std::string bytes;
};

// The whole run of an asset tool: reads the recipe file, parses it with `parse` (which throws `Error`,
// an exception with Where(), the JSON path of the fault), makes the output folder and writes every
// file `make` returns for the parsed book. Returns the exit status: 0 when everything was written, 1
// for a bad recipe or a failed write, each with one message.
template <typename Error, typename Parse, typename Make>
int Run(const std::filesystem::path& recipesFile, const std::filesystem::path& outputFolder, Parse parse,
        Make make) {
    const std::optional<nlohmann::json> document = ReadDocument(recipesFile);
    if (!document) {
        return 1;
    }
    std::vector<Output> outputs;
    try {
        outputs = make(parse(*document));
    } catch (const Error& error) {
        const std::string where = error.Where().empty() ? "(top level)" : error.Where();
        std::cerr << recipesFile.string() << ": " << where << ": " << error.what() << "\n";
        return 1;
    }
    if (!MakeFolder(outputFolder)) {
        return 1;
    }
    for (const Output& output : outputs) {
        const std::filesystem::path file = outputFolder / output.fileName;
        if (output.bytes.empty() || !WriteAtomically(file, output.bytes)) {
            std::cerr << file.string() << ": cannot be written\n";
            return 1;
        }
    }
    return 0;
}

// main() of an asset tool taking <recipes.json> <output folder>; exit status 2 for bad usage.
template <typename RunTool>
int Main(int argc, char** argv, const char* tool, RunTool run) {
    if (argc != 3) {
        std::cerr << "usage: " << tool << " <recipes.json> <output folder>\n";
        return 2;
    }
    return run(argv[1], argv[2]);
}

}  // namespace recipes

#endif

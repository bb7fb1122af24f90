// Text resources and the game's own files, addressed by paths that come from content and saves. The
// first line of the input is a path (or a name and folders split at '|'), the rest is the file's text.
// Whatever the path, nothing is read or written outside the root.
#include <cstdlib>

#include "engine/platform/DataFiles.h"
#include "engine/platform/SafePath.h"
#include "engine/platform/TextResources.h"
#include "fuzz/FuzzSupport.h"

namespace {

namespace fs = std::filesystem;

// By the path's own words: the scratch root holds no links, and a name too long for the system
// must not make the check itself fail.
bool Inside(const fs::path& root, const fs::path& file) {
    const fs::path relative = file.lexically_normal().lexically_relative(root.lexically_normal());
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t newline = input.find('\n');
    const std::string_view path = input.substr(0, newline);
    const std::string_view text =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    const fs::path root = fuzz::ScratchDir() / "data" / "Resources";
    fs::remove_all(fuzz::ScratchDir() / "data");
    fs::create_directories(root);

    const engine::TextResources resources(root);
    if (engine::IsSafeResourcePath(path)) {
        const fs::path file = root / (std::string(path) + ".txt");
        if (!Inside(root, file)) {
            std::abort();
        }
        std::error_code error;
        fs::create_directories(file.parent_path(), error);
        if (!error) {
            fuzz::WriteFile(file, text);
            (void)resources.Load(path);
        }
    } else if (resources.Load(path)) {
        std::abort();  // a refused path reads nothing
    }

    // name|folder|subfolder: a write is refused or lands inside the data folder's Resources.
    const std::size_t first = path.find('|');
    const std::size_t second = first == std::string_view::npos ? first : path.find('|', first + 1);
    if (second != std::string_view::npos) {
        const engine::DataFiles files(fuzz::ScratchDir() / "data", resources);
        const std::string_view name = path.substr(0, first);
        const std::string_view folder = path.substr(first + 1, second - first - 1);
        const std::string_view subfolder = path.substr(second + 1);
        if (files.WriteFile(name, text, folder, subfolder)) {
            const fs::path file =
                root / (std::string(folder) + std::string(subfolder)) / (std::string(name) + ".txt");
            if (!Inside(root, file) || !fs::is_regular_file(file)) {
                std::abort();
            }
            const auto back = files.ReadFile(name, std::string(folder) + std::string(subfolder));
            if (back && *back != text && !text.starts_with("\xEF\xBB\xBF")) {
                std::abort();
            }
        }
    }
    return 0;
}

#ifndef ENGINE_PLATFORM_DATAFILES_H
#define ENGINE_PLATFORM_DATAFILES_H

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/TextResources.h"

namespace engine {

// The game's own text files: written below the application's data folder, read back as text resources.
class DataFiles {
public:
    // `dataRoot` is the application's data folder; `resources` is where ReadFile looks.
    DataFiles(std::filesystem::path dataRoot, TextResources resources);

    // Writes `data` as the whole content of <dataRoot>/Resources/<folder><subfolder>/<name>.txt, creating
    // the folders. `folder` and `subfolder` are joined as they stand ("Story/" + "Greetings").
    // Refused with a warning, writing nothing: a name that is empty, has a separator or ".."; a folder,
    // subfolder or their join that is absolute or has a ".." segment. Returns false when refused or when
    // the write fails (logged), true when the file holds `data`.
    bool WriteFile(std::string_view name, std::string_view data, std::string_view folder,
                   std::string_view subfolder) const;

    // The text resource <folder>/<name>; nullopt on any failure (missing, unreadable, refused path).
    std::optional<std::string> ReadFile(std::string_view name, std::string_view folder) const;

    const std::filesystem::path& DataRoot() const { return dataRoot_; }

private:
    std::filesystem::path dataRoot_;
    TextResources resources_;
};

}  // namespace engine

#endif

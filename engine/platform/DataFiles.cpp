/*
 * Writes text files below the data root's Resources folder and reads them through TextResources. A
 * write checks its names before it touches the disk, then makes the folder and replaces the file;
 * a failure at any of these steps is logged and returned as false.
 */
#include "engine/platform/DataFiles.h"

#include <fstream>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/SafePath.h"

namespace engine {

DataFiles::DataFiles(std::filesystem::path dataRoot, TextResources resources)
    : dataRoot_(std::move(dataRoot)), resources_(std::move(resources)) {}

bool DataFiles::WriteFile(std::string_view name, std::string_view data, std::string_view folder,
                          std::string_view subfolder) const {
    // No separator is added: "saves" and "old" give "savesold", so a slash has to come with one of
    // the parts.
    const std::string joined = std::string(folder) + std::string(subfolder);
    // The join is checked too: "." and "./x" are harmless alone but make "../x" together.
    if (!IsSafeFileName(name) || !IsSafeFolder(folder) || !IsSafeFolder(subfolder) || !IsSafeFolder(joined)) {
        NS_LOG_WARN("file \"", name, "\" in \"", folder, "\" + \"", subfolder,
                    "\" refused: files stay inside the data folder; nothing written");
        return false;
    }
    const std::filesystem::path directory = dataRoot_ / "Resources" / joined;
    const std::filesystem::path file = directory / (std::string(name) + ".txt");
    std::error_code error;
    // With an error code passed in, a failure is reported there instead of thrown, and a folder
    // that already exists is no error.
    std::filesystem::create_directories(directory, error);
    if (error) {
        NS_LOG_ERROR(directory.string(), ": cannot create the folder (", error.message(), "); ", name,
                     " not written");
        return false;
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    // Closing flushes what is still buffered, so the test below also catches a failure that shows
    // only then.
    out.close();
    if (!out) {
        NS_LOG_ERROR(file.string(), ": write failed");
        return false;
    }
    return true;
}

std::optional<std::string> DataFiles::ReadFile(std::string_view name, std::string_view folder) const {
    if (folder.empty()) {
        return resources_.Load(name);
    }
    return resources_.Load(std::string(folder) + "/" + std::string(name));
}

}  // namespace engine

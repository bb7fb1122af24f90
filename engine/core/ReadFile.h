#ifndef ENGINE_CORE_READFILE_H
#define ENGINE_CORE_READFILE_H

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// The whole file's bytes, unchanged; nullopt when it is missing, not a regular file or cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine

#endif

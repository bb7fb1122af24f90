#ifndef ENGINE_PLATFORM_TEXTRESOURCES_H
#define ENGINE_PLATFORM_TEXTRESOURCES_H

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The game's text resources (string tables, cutscene scripts), addressed by a path without extension
// below one root folder: "Language/en" is <root>/Language/en.txt.
class TextResources {
public:
    explicit TextResources(std::filesystem::path root);

    // The whole text of <root>/<path>.txt, without a leading UTF-8 byte order mark.
    // Returns nullopt when the file is missing or unreadable (no message: callers decide what a missing
    // resource means), and nullopt with one warning when the path is refused: empty, absolute, with a
    // ".." segment, or with a backslash or colon.
    std::optional<std::string> Load(std::string_view path) const;

    const std::filesystem::path& Root() const { return root_; }

private:
    std::filesystem::path root_;
};

}  // namespace engine

#endif

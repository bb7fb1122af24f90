/*
 * Turns a resource path into the contents of a text file through a chain of checks, each of which
 * ends in nullopt: the path is judged first, then the file's existence, then the read.
 */
#include "engine/platform/TextResources.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"
#include "engine/platform/SafePath.h"

namespace engine {

TextResources::TextResources(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::string> TextResources::Load(std::string_view path) const {
    if (!IsSafeResourcePath(path)) {
        NS_LOG_WARN("text resource \"", path, "\" refused: it must be a relative path below ",
                    root_.string());
        return std::nullopt;
    }
    // The suffix is appended to the string rather than set as an extension, so a dot in the name
    // survives: "a.b" becomes "a.b.txt".
    const std::filesystem::path file = root_ / (std::string(path) + ".txt");
    std::error_code error;
    // With the error code overload, a failing file system query counts as not found instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, error)) {
        NS_LOG_DEBUG("text resource \"", path, "\" not found at ", file.string());
        return std::nullopt;
    }
    std::optional<std::string> read = ReadFile(file);
    if (!read) {
        NS_LOG_DEBUG("text resource \"", path, "\" could not be read from ", file.string());
        return std::nullopt;
    }
    std::string text = std::move(*read);
    // Editors on some systems start UTF-8 files with a byte order mark; it is not part of the text.
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (std::string_view(text).starts_with(kByteOrderMark)) {
        text.erase(0, kByteOrderMark.size());
    }
    return text;
}

}  // namespace engine

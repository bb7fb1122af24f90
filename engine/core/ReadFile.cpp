#include "engine/core/ReadFile.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace engine {

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    // Only a regular file: a folder opens as a stream on Linux and reads as nothing, a pipe may never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    // A read error surfaces as an exception from the stream buffer, not always as a stream state.
    try {
        std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (in.bad()) {
            return std::nullopt;
        }
        return bytes;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

}  // namespace engine

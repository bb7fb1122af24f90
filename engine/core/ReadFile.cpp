#include "engine/core/ReadFile.h"

#include <array>
#include <fstream>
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
        // In blocks, not a character at a time: the interface's four font files took 4 ms so.
        std::string bytes;
        bytes.reserve(static_cast<std::size_t>(std::filesystem::file_size(path, error)));
        std::array<char, 1 << 16> block{};
        while (in.read(block.data(), block.size()) || in.gcount() > 0) {
            bytes.append(block.data(), static_cast<std::size_t>(in.gcount()));
        }
        if (in.bad()) {
            return std::nullopt;
        }
        return bytes;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

}  // namespace engine

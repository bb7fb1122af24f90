#ifndef ENGINE_RENDER_IMAGE_H
#define ENGINE_RENDER_IMAGE_H

#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// An RGBA picture, 8 bits a channel, rows from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width * height * 4

    Image() = default;
    Image(int w, int h, glm::u8vec4 fill = {0, 0, 0, 255});

    glm::u8vec4 At(int x, int y) const;
    void Set(int x, int y, glm::u8vec4 color);

    // Writes a PNG; false (and one logged error naming the path) when the file cannot be written.
    bool WritePng(const std::filesystem::path& path) const;
    // Reads a PNG (or any picture stb_image knows); nullopt when it cannot, with the reason in `error`.
    static std::optional<Image> Load(const std::filesystem::path& path, std::string& error);
};

}  // namespace engine

#endif

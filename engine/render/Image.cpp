/*
 * Holds a picture as 8-bit RGBA, row after row in one block, and moves it to and from files with
 * the stb libraries. Load converts what it reads to that layout, so the pixel access and WritePng
 * can count on four bytes a pixel.
 */
#include "engine/render/Image.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstring>

#include "engine/core/Log.h"

namespace engine {

Image::Image(int w, int h, glm::u8vec4 fill)
    : width(w), height(h), pixels(static_cast<std::size_t>(w * h) * 4) {
    for (int i = 0; i < w * h; ++i) {
        std::memcpy(&pixels[static_cast<std::size_t>(i) * 4], &fill[0], 4);
    }
}

// The position must lie inside the picture, as nothing checks it. At width 10, (3, 2) starts at
// byte (2 * 10 + 3) * 4 = 92.
glm::u8vec4 Image::At(int x, int y) const {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
}

void Image::Set(int x, int y, glm::u8vec4 color) {
    const std::size_t at =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    std::memcpy(&pixels[at], &color[0], 4);
}

bool Image::WritePng(const std::filesystem::path& path) const {
    if (width <= 0 || height <= 0 ||
        stbi_write_png(path.string().c_str(), width, height, 4, pixels.data(), width * 4) == 0) {
        NS_LOG_ERROR("cannot write the picture '", path.string(), "'");
        return false;
    }
    return true;
}

std::optional<Image> Image::Load(const std::filesystem::path& path, std::string& error) {
    int w = 0;
    int h = 0;
    int channels = 0;
    // The last argument asks for RGBA whatever the file holds; channels receives the file's own
    // count.
    stbi_uc* data = stbi_load(path.string().c_str(), &w, &h, &channels, 4);
    if (data == nullptr) {
        const char* reason = stbi_failure_reason();
        error = reason != nullptr ? reason : "unreadable";
        return std::nullopt;
    }
    Image image;
    image.width = w;
    image.height = h;
    // Copied, because the buffer belongs to stb and is freed next.
    image.pixels.assign(data, data + static_cast<std::size_t>(w * h) * 4);
    stbi_image_free(data);
    return image;
}

}  // namespace engine

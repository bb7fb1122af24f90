#ifndef TOOLS_COMMON_PNGBYTES_H
#define TOOLS_COMMON_PNGBYTES_H

// The pictures the asset tools paint, as PNG files' bytes.

#include <stb_image_write.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace recipes {

// A square picture of 8-bit RGBA rows, top row first, as a PNG file's bytes; empty when encoding failed.
inline std::string EncodePng(const std::vector<std::uint8_t>& rgba, int size) {
    std::string bytes;
    auto append = [](void* context, void* data, int length) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                   static_cast<std::size_t>(length));
    };
    if (stbi_write_png_to_func(append, &bytes, size, size, 4, rgba.data(), size * 4) == 0) {
        bytes.clear();
    }
    return bytes;
}

}  // namespace recipes

#endif

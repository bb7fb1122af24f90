/*
 * Holds a picture's pixels, as RGBA or coverage, until the device takes them, and keeps the size
 * and format of render textures. SetImage, SetCoverage and Resize end in Touch, whose version
 * counters tell that the device's copy is out of date.
 */
#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

void Texture::SetImage(Image image) {
    // Needs exactly width * height * 4 bytes, 16 for 2 x 2; otherwise the picture becomes empty
    // with size 0.
    const bool whole = image.width > 0 && image.height > 0 &&
                       image.pixels.size() ==
                           static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4;
    width_ = whole ? image.width : 0;
    height_ = whole ? image.height : 0;
    image_ = whole ? std::move(image) : Image{};
    coveragePixels_ = {};
    coverage_ = false;
    Touch();
}

void Texture::SetCoverage(int width, int height, std::vector<std::uint8_t> pixels) {
    const bool whole = width > 0 && height > 0 &&
                       pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    width_ = whole ? width : 0;
    height_ = whole ? height : 0;
    coveragePixels_ = whole ? std::move(pixels) : std::vector<std::uint8_t>{};
    image_ = {};
    coverage_ = true;
    Touch();
}

std::vector<std::uint8_t> Texture::TakePixels() const {
    std::vector<std::uint8_t>& pixels = coverage_ ? coveragePixels_ : image_.pixels;
    if (keepPixels_) {
        return pixels;
    }
    // width_ and height_ outlive the move, so the texture still reports its size; a second call
    // returns an empty vector until a new picture is set.
    std::vector<std::uint8_t> taken = std::move(pixels);
    image_ = {};
    coveragePixels_ = {};
    return taken;
}

RenderTexture::RenderTexture(std::string name, const RenderTextureDescriptor& descriptor)
    : Texture(std::move(name)), descriptor_(descriptor) {
    descriptor_.width = std::max(1, descriptor_.width);
    descriptor_.height = std::max(1, descriptor_.height);
    if (descriptor_.format == GraphicsFormat::None) {
        descriptor_.format = kDefaultLdrFormat;
    }
    SetRepeat(false);
}

void RenderTexture::Resize(int width, int height) {
    width = std::max(1, width);
    height = std::max(1, height);
    // An unchanged size returns before Touch, so repeated calls do not advance the versions.
    if (width == descriptor_.width && height == descriptor_.height) {
        return;
    }
    descriptor_.width = width;
    descriptor_.height = height;
    Touch();
}

}  // namespace engine

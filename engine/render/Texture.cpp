#include "engine/render/Texture.h"

#include <algorithm>

namespace engine {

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
    if (width == descriptor_.width && height == descriptor_.height) {
        return;
    }
    descriptor_.width = width;
    descriptor_.height = height;
    Touch();
}

}  // namespace engine

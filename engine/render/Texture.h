#ifndef ENGINE_RENDER_TEXTURE_H
#define ENGINE_RENDER_TEXTURE_H

#include <cstdint>
#include <string>

#include "engine/render/DeviceResource.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// Something a shader samples: a picture (loaded or made in code) or a render texture (below).
class Texture {
public:
    explicit Texture(std::string name) : name_(std::move(name)) {}
    Texture(std::string name, Image image) : name_(std::move(name)), image_(std::move(image)) {}
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture() = default;

    const std::string& GetName() const { return name_; }
    virtual int GetWidth() const { return image_.width; }
    virtual int GetHeight() const { return image_.height; }
    virtual bool IsRenderTarget() const { return false; }

    const Image& GetImage() const { return image_; }
    // Replaces the picture; the device uploads it again.
    void SetImage(Image image) {
        image_ = std::move(image);
        ++version_;
    }

    FilterMode GetFilter() const { return filter_; }
    void SetFilter(FilterMode filter) {
        filter_ = filter;
        ++version_;
    }
    // Repeat (true) or clamp to the edge (false) outside [0, 1].
    bool GetRepeat() const { return repeat_; }
    void SetRepeat(bool repeat) {
        repeat_ = repeat;
        ++version_;
    }

    std::uint64_t GetVersion() const { return version_; }
    DeviceSlot& GetDeviceSlot() const { return device_; }

protected:
    void Touch() { ++version_; }

private:
    std::string name_;
    Image image_;
    FilterMode filter_ = FilterMode::Bilinear;
    bool repeat_ = true;
    std::uint64_t version_ = 1;
    mutable DeviceSlot device_;
};

// A texture cameras and passes draw into: a colour attachment of the descriptor's format and, when the
// descriptor asks, a depth and stencil buffer.
class RenderTexture final : public Texture {
public:
    RenderTexture(std::string name, const RenderTextureDescriptor& descriptor);

    int GetWidth() const override { return descriptor_.width; }
    int GetHeight() const override { return descriptor_.height; }
    bool IsRenderTarget() const override { return true; }
    const RenderTextureDescriptor& GetDescriptor() const { return descriptor_; }
    // Changes the size (the contents are lost); sizes below 1 count as 1.
    void Resize(int width, int height);

private:
    RenderTextureDescriptor descriptor_;
};

}  // namespace engine

#endif

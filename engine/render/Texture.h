#ifndef ENGINE_RENDER_TEXTURE_H
#define ENGINE_RENDER_TEXTURE_H

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/DeviceResource.h"
#include "engine/render/Image.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// Something a shader samples: a picture (loaded or made in code) or a render texture (below).
//
// A picture is RGBA, or coverage only: one byte a texel that the shader reads as white with that
// alpha, a quarter of the memory here and on the device (glyph atlases). A picture the device alone
// needs may be let go once the device has it (SetKeepPixels(false)); changing the filter or the
// wrapping after that keeps the pixels the device has.
class Texture {
public:
    explicit Texture(std::string name) : name_(std::move(name)) {}
    Texture(std::string name, Image image) : name_(std::move(name)) { SetImage(std::move(image)); }
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    virtual ~Texture() = default;

    const std::string& GetName() const { return name_; }
    virtual int GetWidth() const { return width_; }
    virtual int GetHeight() const { return height_; }
    virtual bool IsRenderTarget() const { return false; }

    // The RGBA picture; empty for a coverage picture and once the device took a picture not kept.
    const Image& GetImage() const { return image_; }
    // Replaces the picture; the device uploads it again.
    void SetImage(Image image);
    // Whether the picture is coverage only, and its bytes (width * height, rows from the top; empty
    // once the device took a picture not kept).
    bool IsCoverage() const { return coverage_; }
    const std::vector<std::uint8_t>& GetCoverage() const { return coveragePixels_; }
    // Replaces the picture with coverage; `pixels` must hold width * height bytes (else the picture is
    // empty).
    void SetCoverage(int width, int height, std::vector<std::uint8_t> pixels);

    // Whether the pixels stay here after the device took them (the default), for a second device or
    // for reading them back.
    bool GetKeepPixels() const { return keepPixels_; }
    void SetKeepPixels(bool keep) { keepPixels_ = keep; }
    // The pixels for the device to upload (RGBA or coverage): moved out when they are not kept, else a
    // copy.
    std::vector<std::uint8_t> TakePixels() const;

    FilterMode GetFilter() const { return filter_; }
    void SetFilter(FilterMode filter) {
        filter_ = filter;
        ++version_;
    }
    // Bilinear pictures get mipmaps unless this is off (pictures never drawn smaller than they are).
    bool GetMipmaps() const { return mipmaps_; }
    void SetMipmaps(bool mipmaps) {
        mipmaps_ = mipmaps;
        ++version_;
        ++pixelsVersion_;  // the levels below the first are made with the pixels
    }
    // Repeat (true) or clamp to the edge (false) outside [0, 1].
    bool GetRepeat() const { return repeat_; }
    void SetRepeat(bool repeat) {
        repeat_ = repeat;
        ++version_;
    }

    // Moves on with every change; the pixels' own version only when the picture changed.
    std::uint64_t GetVersion() const { return version_; }
    std::uint64_t GetPixelsVersion() const { return pixelsVersion_; }
    DeviceSlot& GetDeviceSlot() const { return device_; }

protected:
    void Touch() {
        ++version_;
        ++pixelsVersion_;
    }

private:
    std::string name_;
    // Mutable: the device takes a picture that is not kept (TakePixels).
    mutable Image image_;
    mutable std::vector<std::uint8_t> coveragePixels_;
    int width_ = 0;
    int height_ = 0;
    bool coverage_ = false;
    bool keepPixels_ = true;
    bool mipmaps_ = true;
    FilterMode filter_ = FilterMode::Bilinear;
    bool repeat_ = true;
    std::uint64_t version_ = 1;
    std::uint64_t pixelsVersion_ = 1;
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

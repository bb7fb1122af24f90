#ifndef TOOLS_TEXGEN_SURFACEPAINTER_H
#define TOOLS_TEXGEN_SURFACEPAINTER_H

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/PngBytes.h"
#include "tools/texgen/SurfaceRecipe.h"

namespace texgen {

// A surface being made: albedo, height and roughness for every texel, painted layer by layer. Every
// mask wraps at the picture's edges but the bands, so the pictures repeat without a seam.
class SurfacePainter {
public:
    explicit SurfacePainter(const Surface& surface);

    void Paint(const Layer& layer);

    // The albedo as 8-bit RGBA rows, top row first, opaque.
    std::vector<std::uint8_t> Albedo() const;
    // The normal map as 8-bit RGBA rows, top row first: the surface normal in the picture's frame (x
    // along the rows to the right, y up the picture, z out of it) as 0..255 for -1..1, and the roughness
    // in alpha.
    std::vector<std::uint8_t> Normals() const;
    int Size() const { return size_; }

private:
    std::vector<float> Mask(const Layer& layer) const;
    void TileColours(const Layer& layer);
    std::size_t Index(int x, int y) const;

    int size_;
    float bump_;
    std::vector<std::array<float, 3>> albedo_;
    std::vector<float> height_;
    std::vector<float> roughness_;
};

// The picture as a PNG file's bytes (the tools' shared encoder).
using recipes::EncodePng;

}  // namespace texgen

#endif

#ifndef TOOLS_ICONGEN_CANVAS_H
#define TOOLS_ICONGEN_CANVAS_H

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/PngBytes.h"
#include "tools/icongen/Recipe.h"

namespace icongen {

// A square picture being painted: premultiplied colour, smooth edges from several samples per pixel.
class Canvas {
public:
    Canvas(int size, int supersample);

    // Paints the shape over what is there.
    void Paint(const Shape& shape);
    // The picture as 8-bit RGBA rows, top row first, colour no longer premultiplied.
    std::vector<std::uint8_t> Pixels() const;
    int Size() const { return size_; }

private:
    int size_;
    int supersample_;
    std::vector<Colour> pixels_;  // premultiplied
};

// The picture as a PNG file's bytes (the tools' shared encoder).
using recipes::EncodePng;

}  // namespace icongen

#endif

/*
 * Paints a square surface from its layers and turns the result into two byte pictures. The
 * constructor fills albedo, height and roughness with the surface's base values, and Paint then
 * changes them in place, so the order of the calls matters. For each layer Mask works out how
 * strongly it covers each texel, and Paint blends by that amount. Albedo and Normals read the
 * shared buffers without changing them. Neighbours and lattice cells go through Wrap, which is
 * what lets opposite edges meet.
 */
#include "tools/texgen/SurfacePainter.h"

#include <algorithm>
#include <cmath>

#include "tools/common/LatticeHash.h"

namespace texgen {
namespace {

float Hash(int x, int y, int seed) {
    return recipes::LatticeHash(x, y, seed);
}

// The % operator keeps the sign of a negative value, so -1 % 8 is -1; adding the period makes it
// 7, a valid index. The period must be above zero.
int Wrap(int value, int period) {
    const int rest = value % period;
    return rest < 0 ? rest + period : rest;
}

// Flat at both ends (0 stays 0, 1 stays 1), so neighbouring noise cells join without a crease.
float Smooth(float t) {
    return t * t * (3.0F - 2.0F * t);
}

// Needs edge0 below edge1, as equal edges would divide by zero. The parser ensures this for noise,
// and Mask does so for bands.
float SmoothStep(float edge0, float edge1, float x) {
    return Smooth(std::clamp((x - edge0) / (edge1 - edge0), 0.0F, 1.0F));
}

// Value noise on a lattice of cells across by down that wraps, at (u, v) in picture units.
float ValueNoise(float u, float v, int across, int down, int seed) {
    const float x = u * static_cast<float>(across);
    const float y = v * static_cast<float>(down);
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = Smooth(x - static_cast<float>(x0));
    const float fy = Smooth(y - static_cast<float>(y0));
    // Corners are wrapped before they are hashed: with 4 cells across, the right corner of cell 3
    // is corner 0 again, so the right edge of the picture runs on into the left.
    auto at = [&](int cx, int cy) { return Hash(Wrap(cx, across), Wrap(cy, down), seed); };
    const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * fx;
    return top + (bottom - top) * fy;
}

// Octaves of value noise, each twice as fine and half as strong, as 0..1.
float Fractal(float u, float v, const Layer& layer) {
    float sum = 0.0F;
    float weight = 1.0F;
    float total = 0.0F;
    for (int octave = 0; octave < layer.octaves; ++octave) {
        // Doubling keeps the cell counts whole, so the finer octaves wrap at the picture's edges
        // as well.
        const int grow = 1 << octave;
        sum += weight * ValueNoise(u, v, layer.scale[0] * grow, layer.scale[1] * grow, layer.seed + octave);
        total += weight;
        weight *= 0.5F;
    }
    // Dividing by the weights used keeps the range the same for any number of octaves: three weigh
    // 1 + 0.5 + 0.25 = 1.75. At least one octave is needed, or this would be 0 / 0.
    return sum / total;
}

float Mix(float a, float b, float t) {
    return a + (b - a) * t;
}

// Out-of-range values are clamped before the cast, and halves round up: 0.5 gives 127.5 and so
// 128, the byte of a zero normal component.
std::uint8_t Byte(float value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
}

// Where a texel centre falls among the tiles: which tile, and how far inside it from its nearest
// joint, in texels (negative inside the joint).
struct TilePlace {
    int column;
    int row;
    float inside;
};

// With size 64, 4 by 4 tiles, offset 0.5 and gap 0.1, texel (60, 20) has py = 1.28, so row 1,
// which is shifted; px = 3.78 + 0.5 = 4.28, so column 4. It lies 4.5 texels from both nearest tile
// edges, less half a gap of 0.8, so inside is 3.7.
TilePlace PlaceInTiles(const Layer& layer, int size, int x, int y) {
    const float tileWidth = static_cast<float>(size) / static_cast<float>(layer.count[0]);
    const float tileHeight = static_cast<float>(size) / static_cast<float>(layer.count[1]);
    const float py = (static_cast<float>(y) + 0.5F) / tileHeight;
    const int row = static_cast<int>(std::floor(py));
    const float shift = (row % 2 == 1) ? layer.offset : 0.0F;
    const float px = (static_cast<float>(x) + 0.5F) / tileWidth + shift;
    const int column = static_cast<int>(std::floor(px));
    const float fx = px - static_cast<float>(column);
    const float fy = py - static_cast<float>(row);
    // A joint is shared by two neighbouring tiles, so each gives up half the gap on its side.
    const float acrossEdge = std::min(fx, 1.0F - fx) * tileWidth - layer.gap * tileWidth * 0.5F;
    const float downEdge = std::min(fy, 1.0F - fy) * tileHeight - layer.gap * tileHeight * 0.5F;
    // A shifted row's last tile runs over the right edge. Wrapping its column gives both halves
    // the same number, and so the same colour. The row needs no wrap while y is within the
    // picture.
    return {Wrap(column, layer.count[0]), row, std::min(acrossEdge, downEdge)};
}

// Distance in texels from (x, y) to the segment from a to b.
float SegmentDistance(float x, float y, float ax, float ay, float bx, float by) {
    const float dx = bx - ax;
    const float dy = by - ay;
    const float lengthSquared = dx * dx + dy * dy;
    // The projection onto the segment is clamped to its ends, which gives scratches round tips. A
    // segment of no length is treated as the point a.
    const float t =
        lengthSquared > 0.0F ? std::clamp(((x - ax) * dx + (y - ay) * dy) / lengthSquared, 0.0F, 1.0F) : 0.0F;
    return std::hypot(x - (ax + t * dx), y - (ay + t * dy));
}

}  // namespace

// The buffers are sized from size_, which is declared first and therefore set first; keep that
// order in the class. The colour's alpha is not used for the base.
SurfacePainter::SurfacePainter(const Surface& surface)
    : size_(surface.size),
      bump_(surface.bump),
      albedo_(static_cast<std::size_t>(size_ * size_),
              {surface.colour[0], surface.colour[1], surface.colour[2]}),
      height_(static_cast<std::size_t>(size_ * size_), 0.0F),
      roughness_(static_cast<std::size_t>(size_ * size_), surface.roughness) {}

// Rows are stored one after another from the top. Coordinates may lie outside the picture: -1
// means the last column or row, which Normals and the scratches rely on.
std::size_t SurfacePainter::Index(int x, int y) const {
    return static_cast<std::size_t>(Wrap(y, size_)) * static_cast<std::size_t>(size_) +
           static_cast<std::size_t>(Wrap(x, size_));
}

// Gives the layer's cover of each texel, from 0 (untouched) to 1 (full). For tiles it is the
// joints that are covered, not the tile faces.
std::vector<float> SurfacePainter::Mask(const Layer& layer) const {
    std::vector<float> mask(static_cast<std::size_t>(size_ * size_), 0.0F);
    const auto picture = [this](int texel) {
        return (static_cast<float>(texel) + 0.5F) / static_cast<float>(size_);
    };
    // Scratches skip this loop: they are drawn line by line further down, which visits just the
    // texels near a line.
    for (int y = 0; y < size_ && layer.kind != Layer::Kind::Scratches; ++y) {
        for (int x = 0; x < size_; ++x) {
            float value = 0.0F;
            switch (layer.kind) {
                case Layer::Kind::Tiles:
                    // One texel of smoothing keeps the joints' edges from stepping.
                    value = 1.0F - SmoothStep(-0.75F, 0.75F, PlaceInTiles(layer, size_, x, y).inside);
                    break;
                case Layer::Kind::Noise:
                    value = SmoothStep(layer.low, layer.high, Fractal(picture(x), picture(y), layer));
                    break;
                case Layer::Kind::Speckle:
                    value = Hash(x, y, layer.seed) < layer.density ? 1.0F : 0.0F;
                    break;
                case Layer::Kind::Band: {
                    const float v = picture(y);
                    // At least half a texel of softness keeps the two edges of the step apart when
                    // soft is 0. At size 64 that is 1/128 either side, and the mask is half way
                    // exactly at from and to.
                    const float soft = std::max(layer.soft, 0.5F / static_cast<float>(size_));
                    value = SmoothStep(layer.from - soft, layer.from + soft, v) *
                            (1.0F - SmoothStep(layer.to - soft, layer.to + soft, v));
                    break;
                }
                case Layer::Kind::Scratches:
                    break;
            }
            mask[Index(x, y)] = value;
        }
    }
    if (layer.kind == Layer::Kind::Scratches) {
        const float size = static_cast<float>(size_);
        // Cover ends half a texel beyond the line's half width, so a margin of one texel leaves
        // nothing cut off by the box.
        const float reach = layer.width * 0.5F + 1.0F;
        for (int line = 0; line < layer.lines; ++line) {
            // The second argument picks a separate number for each property of the line: start x,
            // start y, angle and length. The same seed thus draws the same scratches.
            const float ax = Hash(line, 0, layer.seed) * size;
            const float ay = Hash(line, 1, layer.seed) * size;
            const float angle = Hash(line, 2, layer.seed) * 6.2831853F;
            // A hash of 0 gives half the layer's length, and 1 the whole of it.
            const float length = layer.length * size * (0.5F + 0.5F * Hash(line, 3, layer.seed));
            const float bx = ax + std::cos(angle) * length;
            const float by = ay + std::sin(angle) * length;
            const int left = static_cast<int>(std::floor(std::min(ax, bx) - reach));
            const int right = static_cast<int>(std::ceil(std::max(ax, bx) + reach));
            const int top = static_cast<int>(std::floor(std::min(ay, by) - reach));
            const int bottom = static_cast<int>(std::ceil(std::max(ay, by) + reach));
            // The box may reach outside the picture. Distances use these unwrapped coordinates and
            // Index wraps just the store, so a scratch leaving at the right goes on at the left.
            for (int y = top; y <= bottom; ++y) {
                for (int x = left; x <= right; ++x) {
                    const float distance = SegmentDistance(static_cast<float>(x) + 0.5F,
                                                           static_cast<float>(y) + 0.5F, ax, ay, bx, by);
                    float& texel = mask[Index(x, y)];
                    // The maximum keeps crossing scratches from adding up. For width 2, cover is 1
                    // up to 0.5 texels from the line, 0.5 at 1 texel and 0 from 1.5.
                    texel = std::max(texel, std::clamp(layer.width * 0.5F + 0.5F - distance, 0.0F, 1.0F));
                }
            }
        }
    }
    return mask;
}

void SurfacePainter::TileColours(const Layer& layer) {
    if (layer.vary <= 0.0F && !layer.alternate) {
        return;
    }
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            const TilePlace place = PlaceInTiles(layer, size_, x, y);
            auto& texel = albedo_[Index(x, y)];
            // Odd squares of the checkerboard move towards the alternate colour by its alpha. This
            // comes before the shade, so those tiles vary too.
            if (layer.alternate && (place.column + place.row) % 2 == 1) {
                for (std::size_t c = 0; c < 3; ++c) {
                    texel[c] = Mix(texel[c], (*layer.alternate)[c], (*layer.alternate)[3]);
                }
            }
            // The hash takes the tile's place, not the texel's, so a whole tile gets one shade.
            // With vary 0.2, a hash of 0.75 gives 1 + 0.2 * 0.5 = 1.1.
            const float shade = 1.0F + layer.vary * (2.0F * Hash(place.column, place.row, layer.seed) - 1.0F);
            for (float& channel : texel) {
                channel = std::clamp(channel * shade, 0.0F, 1.0F);
            }
        }
    }
}

void SurfacePainter::Paint(const Layer& layer) {
    // Tile faces are coloured first, so that the joints' colour then goes over them without being
    // shaded.
    if (layer.kind == Layer::Kind::Tiles) {
        TileColours(layer);
    }
    const std::vector<float> mask = Mask(layer);
    for (std::size_t i = 0; i < mask.size(); ++i) {
        const float amount = mask[i];
        if (amount <= 0.0F) {
            continue;
        }
        if (layer.colour) {
            for (std::size_t c = 0; c < 3; ++c) {
                albedo_[i][c] = Mix(albedo_[i][c], (*layer.colour)[c], amount * (*layer.colour)[3]);
            }
        }
        // Heights add up over the layers and are not clamped; a negative height sinks the covered
        // part. Roughness is blended towards the layer's value instead, which keeps it in range.
        height_[i] += amount * layer.height;
        if (layer.roughness) {
            roughness_[i] = Mix(roughness_[i], *layer.roughness, amount);
        }
    }
}

std::vector<std::uint8_t> SurfacePainter::Albedo() const {
    std::vector<std::uint8_t> out;
    out.reserve(albedo_.size() * 4);
    for (const auto& texel : albedo_) {
        out.insert(out.end(), {Byte(texel[0]), Byte(texel[1]), Byte(texel[2]), 255});
    }
    return out;
}

std::vector<std::uint8_t> SurfacePainter::Normals() const {
    std::vector<std::uint8_t> out;
    out.reserve(height_.size() * 4);
    for (int y = 0; y < size_; ++y) {
        for (int x = 0; x < size_; ++x) {
            // The picture's rows run down, its y axis up: the slope up the picture is the row above less
            // the row below.
            const float slopeX = (height_[Index(x + 1, y)] - height_[Index(x - 1, y)]) * 0.5F;
            const float slopeY = (height_[Index(x, y - 1)] - height_[Index(x, y + 1)]) * 0.5F;
            // The normal leans away from the rising side. With bump 1 and height growing by 1 per
            // texel to the right, it is (-1, 0, 1) / 1.414, stored as 37, 128, 218.
            const float nx = -slopeX * bump_;
            const float ny = -slopeY * bump_;
            const float length = std::sqrt(nx * nx + ny * ny + 1.0F);
            out.insert(out.end(), {Byte(nx / length * 0.5F + 0.5F), Byte(ny / length * 0.5F + 0.5F),
                                   Byte(1.0F / length * 0.5F + 0.5F), Byte(roughness_[Index(x, y)])});
        }
    }
    return out;
}

}  // namespace texgen

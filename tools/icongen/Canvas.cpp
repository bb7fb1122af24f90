/*
 * Paints shapes into a square picture by testing points against them. Paint lays a grid of sample
 * points over each pixel, asks Inside about each one, and blends the shape's colour in by the
 * share of points that hit. Points are in icon units, so a recipe looks the same at any picture
 * size. The pixels stay premultiplied between calls, and Pixels divides the alpha out again on the
 * way to bytes. The order of Paint calls matters, since each shape goes over the earlier ones.
 */
#include "tools/icongen/Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "tools/common/LatticeHash.h"

namespace icongen {
namespace {

float Length(float x, float y) {
    return std::sqrt(x * x + y * y);
}

// A well-mixed 0..1 value for one speck of a noise shape.
float SpeckValue(int column, int row, int seed) {
    return recipes::LatticeHash(column, row, seed);
}

// Whether the point (icon units) lies inside the shape.
bool Inside(const Shape& shape, float x, float y) {
    switch (shape.kind) {
        case Shape::Kind::Circle:
            return Length(x - shape.center[0], y - shape.center[1]) <= shape.radius;
        case Shape::Kind::Line: {
            const float dx = shape.to[0] - shape.from[0];
            const float dy = shape.to[1] - shape.from[1];
            const float lengthSquared = dx * dx + dy * dy;
            // The nearest point on the segment, as a share of its length. Past an end it is
            // clamped, which rounds the ends: from (0, 0) to (1, 0), the point (1.5, 0.1) gives
            // 1.5, clamped to 1. A line of no length would divide by zero, so it counts as a dot
            // at its start.
            const float t =
                lengthSquared <= 0.0F
                    ? 0.0F
                    : std::clamp(((x - shape.from[0]) * dx + (y - shape.from[1]) * dy) / lengthSquared, 0.0F,
                                 1.0F);
            return Length(x - (shape.from[0] + t * dx), y - (shape.from[1] + t * dy)) <= shape.width * 0.5F;
        }
        case Shape::Kind::Noise: {
            const bool inArea =
                x >= std::min(shape.from[0], shape.to[0]) && x <= std::max(shape.from[0], shape.to[0]) &&
                y >= std::min(shape.from[1], shape.to[1]) && y <= std::max(shape.from[1], shape.to[1]);
            if (!inArea) {
                return false;
            }
            // The speck grid starts at the picture's corner, not the area's, so areas with the
            // same grain and seed share one pattern. With a grain of 0.02, x = 0.05 falls in
            // column 2. The grain must not be zero; ParseShape sees to that.
            const int column = static_cast<int>(std::floor(x / shape.grain));
            const int row = static_cast<int>(std::floor(y / shape.grain));
            return SpeckValue(column, row, shape.seed) < shape.density;
        }
        case Shape::Kind::Rect: {
            const float cx = (shape.from[0] + shape.to[0]) * 0.5F;
            const float cy = (shape.from[1] + shape.to[1]) * 0.5F;
            const float halfX = std::abs(shape.to[0] - shape.from[0]) * 0.5F;
            const float halfY = std::abs(shape.to[1] - shape.from[1]) * 0.5F;
            // Into the rectangle's own axes: turned back by its rotation about its centre.
            const float angle = -shape.rotation * 3.14159265F / 180.0F;
            const float localX = std::cos(angle) * (x - cx) - std::sin(angle) * (y - cy);
            const float localY = std::sin(angle) * (x - cx) + std::cos(angle) * (y - cy);
            // A radius beyond half the shorter side would turn the inner rectangle below inside
            // out.
            const float corner = std::clamp(shape.corner, 0.0F, std::min(halfX, halfY));
            // Offsets from the rectangle shrunk by the corner radius; a point is inside when it is
            // within that radius of it. With half sides of 0.5 and a corner of 0.1, the local
            // point (0.48, 0.48) gives 0.08 twice, a distance of about 0.113, so it is cut off.
            const float qx = std::abs(localX) - (halfX - corner);
            const float qy = std::abs(localY) - (halfY - corner);
            return Length(std::max(qx, 0.0F), std::max(qy, 0.0F)) + std::min(std::max(qx, qy), 0.0F) <=
                   corner;
        }
    }
    return false;
}

}  // namespace

Canvas::Canvas(int size, int supersample)
    : size_(size), supersample_(supersample), pixels_(static_cast<std::size_t>(size * size), Colour{}) {}

void Canvas::Paint(const Shape& shape) {
    const int samples = supersample_ * supersample_;
    for (int py = 0; py < size_; ++py) {
        for (int px = 0; px < size_; ++px) {
            int covered = 0;
            for (int sy = 0; sy < supersample_; ++sy) {
                for (int sx = 0; sx < supersample_; ++sx) {
                    // Samples sit in the middle of their cells: with 4 per axis they are at 0.125,
                    // 0.375, 0.625 and 0.875 of the pixel.
                    const float x = (static_cast<float>(px) +
                                     (static_cast<float>(sx) + 0.5F) / static_cast<float>(supersample_)) /
                                    static_cast<float>(size_);
                    const float y = (static_cast<float>(py) +
                                     (static_cast<float>(sy) + 0.5F) / static_cast<float>(supersample_)) /
                                    static_cast<float>(size_);
                    covered += Inside(shape, x, y) ? 1 : 0;
                }
            }
            if (covered == 0) {
                continue;
            }
            const float alpha = shape.colour[3] * static_cast<float>(covered) / static_cast<float>(samples);
            const int index = py * size_ + px;
            Colour& pixel = pixels_[static_cast<std::size_t>(index)];
            for (int c = 0; c < 3; ++c) {
                // Only the new colour is scaled by alpha here, because the stored one already
                // carries its own.
                pixel[c] = shape.colour[c] * alpha + pixel[c] * (1.0F - alpha);
            }
            pixel[3] = alpha + pixel[3] * (1.0F - alpha);
        }
    }
}

std::vector<std::uint8_t> Canvas::Pixels() const {
    std::vector<std::uint8_t> out;
    out.reserve(pixels_.size() * 4);
    auto byte = [](float value) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0F, 1.0F) * 255.0F));
    };
    for (const Colour& pixel : pixels_) {
        // An opaque red covering half a pixel is stored as red 0.5, alpha 0.5, and comes out as
        // full red at half alpha. An untouched pixel has alpha 0 and would divide by zero, so it
        // becomes transparent black.
        const float alpha = pixel[3];
        for (int c = 0; c < 3; ++c) {
            out.push_back(byte(alpha > 0.0F ? pixel[c] / alpha : 0.0F));
        }
        out.push_back(byte(alpha));
    }
    return out;
}

}  // namespace icongen

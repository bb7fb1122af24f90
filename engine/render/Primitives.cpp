/*
 * Turns sizes and outlines into triangles by adding vertices and index runs to a MeshBuilder. The
 * Build functions check their arguments before they touch the builder, so a refused size leaves it
 * as it was, and they add to whatever it already holds. Boxes are made of flat faces, round shapes
 * of rings joined from top to bottom, and extrusions of an outline that is checked, turned
 * anticlockwise and cut into triangles. The Make functions fill a builder of their own with fixed
 * proportions and finish it into a named mesh, which MakePrimitive picks by name.
 */
#include "engine/render/Primitives.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace engine {
namespace {

constexpr int kMaxSegments = 256;
// Bounds the work on an outline: CheckOutline compares nearly every pair of edges, about 32,000
// pairs at 256 points, and Triangulate tests points against each candidate ear.
constexpr std::size_t kMaxOutlinePoints = 256;

// Formats through a stream because std::to_string prints six fixed decimals: 0.0000001 reads as
// 1e-07 here, not as 0.000000, so a message shows the value that was refused.
std::string Text(float value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// Written as !(value > 0) so that NaN, for which every comparison is false, is refused too; the
// second test refuses infinity.
void RequirePositive(float value, const char* what) {
    if (!(value > 0.0F) || !std::isfinite(value)) {
        throw std::invalid_argument(std::string(what) + " must be above 0, not " + Text(value));
    }
}

void RequireSegments(int value, int least, const char* what) {
    if (value < least || value > kMaxSegments) {
        throw std::invalid_argument(std::string(what) + " must be from " + std::to_string(least) + " to " +
                                    std::to_string(kMaxSegments) + ", not " + std::to_string(value));
    }
}

glm::vec3 Axis(int index) {
    glm::vec3 axis(0.0F);
    axis[index] = 1.0F;
    return axis;
}

// The face of a box seen from outside along normal n, with `up` as its upward direction; `half` is the
// box's half size.
void BoxFace(MeshBuilder& b, const glm::vec3& n, const glm::vec3& up, const glm::vec3& half) {
    // In a left-handed world the right of a viewer who faces -n with `up` above is cross(n, up).
    b.Face(n * half, glm::cross(n, up) * half, up * half, n);
}

// Rings of a surface of revolution about y, from top to bottom; normals lean outwards as given.
struct Ring {
    // 0 puts all of the ring's vertices on the axis, as at a pole or the tip of a cone.
    float radius;
    float y;
    glm::vec2 normal;  // (radial, vertical), unit length
    float v;
};

// Each ring gets slices + 1 vertices: the last lies where the first does but has u = 1 instead of
// 0, so a texture wraps around without running backwards across the last slice. Rings that follow
// one another in the list are joined by a strip, so their order decides the surface.
void Revolve(MeshBuilder& b, const std::vector<Ring>& rings, int slices) {
    std::uint32_t previous = 0;
    for (std::size_t i = 0; i < rings.size(); ++i) {
        const Ring& ring = rings[i];
        // Taken from the builder's current size, since it may already hold other shapes.
        const auto start = static_cast<std::uint32_t>(b.vertices.size());
        for (int j = 0; j <= slices; ++j) {
            const float u = static_cast<float>(j) / static_cast<float>(slices);
            const float phi = u * glm::two_pi<float>();
            const glm::vec3 radial(std::cos(phi), 0.0F, std::sin(phi));
            b.Add(radial * ring.radius + glm::vec3(0.0F, ring.y, 0.0F),
                  glm::normalize(radial * ring.normal.x + glm::vec3(0.0F, ring.normal.y, 0.0F)), {u, ring.v});
        }
        // The first ring has nothing above it to join; it only sets `previous` for the next one.
        if (i > 0) {
            b.Strip(previous, start, slices + 1);
        }
        previous = start;
    }
}

// A fan around a centre vertex. The rim gets vertices of its own instead of sharing those of the
// side, because its normals point straight along y; the UVs map the disc to the circle of radius
// 0.5 about (0.5, 0.5).
void Cap(MeshBuilder& b, float y, float sign, float radius, int segments) {
    const glm::vec3 n(0.0F, sign, 0.0F);
    const std::uint32_t center = b.Add({0.0F, y, 0.0F}, n, {0.5F, 0.5F});
    const auto first = static_cast<std::uint32_t>(b.vertices.size());
    for (int j = 0; j <= segments; ++j) {
        const float phi = static_cast<float>(j) / static_cast<float>(segments) * glm::two_pi<float>();
        b.Add({radius * std::cos(phi), y, radius * std::sin(phi)}, n,
              {0.5F + 0.5F * std::cos(phi), 0.5F + 0.5F * std::sin(phi)});
    }
    for (int j = 0; j < segments; ++j) {
        b.Triangle(center, first + static_cast<std::uint32_t>(j), first + static_cast<std::uint32_t>(j) + 1);
    }
}

// Twice the signed area of an outline: positive when it runs anticlockwise in the xy plane.
double TwiceArea(const std::vector<glm::vec2>& points) {
    // The shoelace sum over all edges, the closing one included. The unit square (0,0), (1,0),
    // (1,1), (0,1) gives 0 + 1 + 1 + 0 = 2; in reverse order it gives -2.
    double sum = 0.0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::dvec2 p(points[i]);
        const glm::dvec2 q(points[(i + 1) % points.size()]);
        sum += p.x * q.y - q.x * p.y;
    }
    return sum;
}

// Twice the signed area of the triangle a, b, c: positive when c lies left of the line from a to
// b, negative when right, 0 when on it. With a = (0,0), b = (1,0) and c = (0,1) it is 1.
double Orientation(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Two segments cross properly when the ends of each lie strictly on opposite sides of the other.
// Otherwise they can only meet where an end of one lies on the other, which the last test covers,
// overlapping segments on one line included.
bool SegmentsMeet(const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c, const glm::dvec2& d) {
    const double d1 = Orientation(c, d, a);
    const double d2 = Orientation(c, d, b);
    const double d3 = Orientation(a, b, c);
    const double d4 = Orientation(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    // `o` is the orientation already computed for r against p and q. Zero only puts r on the
    // endless line, so the bounding box must also hold it between the two ends.
    auto onSegment = [](const glm::dvec2& p, const glm::dvec2& q, const glm::dvec2& r, double o) {
        return o == 0.0 && std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return onSegment(c, d, a, d1) || onSegment(c, d, b, d2) || onSegment(a, b, c, d3) ||
           onSegment(a, b, d, d4);
}

// Refuses what cannot be one flat solid: too few or too many points, repeated points, no area, and edges
// that cross or touch another.
void CheckOutline(const std::vector<glm::vec2>& points) {
    if (points.size() < 3 || points.size() > kMaxOutlinePoints) {
        throw std::invalid_argument("an outline needs 3 to " + std::to_string(kMaxOutlinePoints) +
                                    " points, not " + std::to_string(points.size()));
    }
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) {
            throw std::invalid_argument("point " + std::to_string(i) + " of the outline is not a number");
        }
        // The next point has not been checked for NaN yet, but a NaN distance compares false here,
        // so the following turn of the loop reports it. Only neighbours are compared; points that
        // coincide further apart in the list make their edges touch and fail below.
        if (glm::length(points[(i + 1) % n] - points[i]) < 1e-6F) {
            throw std::invalid_argument("points " + std::to_string(i) + " and " +
                                        std::to_string((i + 1) % n) + " of the outline are the same");
        }
    }
    if (std::abs(TwiceArea(points)) < 1e-10) {
        throw std::invalid_argument("the outline encloses no area");
    }
    for (std::size_t i = 0; i < n; ++i) {
        // Starts at i + 2 because neighbouring edges share a point and would always count as
        // meeting. Since j stays below n, i + 1 is in range without wrapping.
        for (std::size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) {
                continue;  // neighbours through the closing edge
            }
            if (SegmentsMeet(points[i], points[i + 1], points[j], points[(j + 1) % n])) {
                throw std::invalid_argument("edges " + std::to_string(i) + " and " + std::to_string(j) +
                                            " of the outline cross");
            }
        }
    }
}

// Holds for an anticlockwise triangle only. Points on its border count as inside, so a vertex that
// merely touches a candidate ear blocks it.
bool InsideTriangle(const glm::dvec2& p, const glm::dvec2& a, const glm::dvec2& b, const glm::dvec2& c) {
    return Orientation(a, b, p) >= 0.0 && Orientation(b, c, p) >= 0.0 && Orientation(c, a, p) >= 0.0;
}

// Triangles covering an anticlockwise simple polygon, by cutting off ears; as index triples.
std::vector<std::size_t> Triangulate(const std::vector<glm::vec2>& points) {
    // Indices of the vertices not yet cut off, in outline order.
    std::vector<std::size_t> left(points.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        left[i] = i;
    }
    std::vector<std::size_t> triangles;
    // Counts the vertices passed over since the last cut. Once it exceeds the number left, each of
    // them has been tried in vain and the loop ends instead of circling forever.
    std::size_t guard = 0;
    std::size_t i = 0;
    while (left.size() > 3 && guard <= left.size()) {
        const std::size_t count = left.size();
        const std::size_t ia = left[(i + count - 1) % count];
        const std::size_t ib = left[i % count];
        const std::size_t ic = left[(i + 1) % count];
        const glm::dvec2 a(points[ia]);
        const glm::dvec2 b(points[ib]);
        const glm::dvec2 c(points[ic]);
        const double turn = Orientation(a, b, c);
        // A vertex is an ear when the outline turns left there and no other remaining vertex lies
        // in the triangle it forms with its two neighbours. For the unit square, vertex 0 gives
        // the triangle (3, 0, 1), and the three left over give (1, 2, 3).
        bool ear = turn > 0.0;
        for (std::size_t k = 0; ear && k < count; ++k) {
            const std::size_t other = left[k];
            if (other != ia && other != ib && other != ic &&
                InsideTriangle(glm::dvec2(points[other]), a, b, c)) {
                ear = false;
            }
        }
        // A vertex on the straight line between its neighbours is dropped without a triangle, as
        // it would have no area.
        if (ear || turn == 0.0) {
            if (ear) {
                triangles.insert(triangles.end(), {ia, ib, ic});
            }
            // `i` stays put, so it now means the vertex after the one removed. It may equal the
            // new count, which is why it is reduced by % wherever it is used.
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i % count));
            guard = 0;
        } else {
            i = (i + 1) % count;
            ++guard;
        }
    }
    if (left.size() == 3) {
        triangles.insert(triangles.end(), {left[0], left[1], left[2]});
    }
    return triangles;
}

}  // namespace

void BuildBox(MeshBuilder& b, const glm::vec3& size) {
    RequirePositive(size.x, "the width");
    RequirePositive(size.y, "the height");
    RequirePositive(size.z, "the depth");
    const glm::vec3 half = size * 0.5F;
    const glm::vec3 x(1, 0, 0);
    const glm::vec3 y(0, 1, 0);
    const glm::vec3 z(0, 0, 1);
    BoxFace(b, -z, y, half);
    BoxFace(b, z, y, half);
    BoxFace(b, x, y, half);
    BoxFace(b, -x, y, half);
    // Top and bottom cannot use y as their upward direction, since it is parallel to their normal.
    // With z and -z the right of both comes out as +x, as on the -z face.
    BoxFace(b, y, z, half);
    BoxFace(b, -y, -z, half);
}

void BuildBevelBox(MeshBuilder& b, const glm::vec3& size, float bevel) {
    RequirePositive(size.x, "the width");
    RequirePositive(size.y, "the height");
    RequirePositive(size.z, "the depth");
    const glm::vec3 half = size * 0.5F;
    const float smallest = std::min({half.x, half.y, half.z});
    // Staying below the smallest half side keeps every component of `inner` above 0, so no face
    // shrinks to nothing or turns inside out. The negated comparison refuses NaN as well.
    if (!(bevel >= 0.0F) || bevel >= smallest) {
        throw std::invalid_argument("the bevel must be from 0 to below " + Text(smallest) +
                                    " (half the smallest side), not " + Text(bevel));
    }
    // Without a bevel the edge strips and corner triangles would have no area, so the plain box
    // stands in.
    if (bevel == 0.0F) {
        BuildBox(b, size);
        return;
    }
    const glm::vec3 inner = half - glm::vec3(bevel);
    // Six faces, shrunk by the bevel.
    for (int a = 0; a < 3; ++a) {
        for (const float sign : {1.0F, -1.0F}) {
            const glm::vec3 n = Axis(a) * sign;
            // For side 1 and bevel 0.1 the face lies at 0.5 from the centre and reaches 0.4 to
            // each side along the other two axes.
            b.Face(n * half[a], Axis((a + 1) % 3) * inner[(a + 1) % 3],
                   Axis((a + 2) % 3) * inner[(a + 2) % 3], n);
        }
    }
    // Twelve edges: a strip between the two faces that meet there.
    for (int a = 0; a < 3; ++a) {
        const int c = (a + 1) % 3;
        const int e = (a + 2) % 3;
        for (const float sa : {1.0F, -1.0F}) {
            for (const float sc : {1.0F, -1.0F}) {
                const glm::vec3 n = glm::normalize(Axis(a) * sa + Axis(c) * sc);
                // One end of the strip's long sides: on the face across `a` when onA, else on the
                // face across `c`. The axes a, c and e are all different, so all three components
                // of p get set. With half 0.5 and inner 0.4 the strip between +x and +y runs from
                // (0.5, 0.4) to (0.4, 0.5) in xy.
                auto corner = [&](bool onA, float se) {
                    glm::vec3 p;
                    p[a] = sa * (onA ? half[a] : inner[a]);
                    p[c] = sc * (onA ? inner[c] : half[c]);
                    p[e] = se * inner[e];
                    return p;
                };
                const std::uint32_t p0 = b.Add(corner(true, -1.0F), n, {0.0F, 0.0F});
                const std::uint32_t p1 = b.Add(corner(true, 1.0F), n, {1.0F, 0.0F});
                const std::uint32_t p2 = b.Add(corner(false, 1.0F), n, {1.0F, 1.0F});
                const std::uint32_t p3 = b.Add(corner(false, -1.0F), n, {0.0F, 1.0F});
                b.Quad(p0, p1, p2, p3);
            }
        }
    }
    // Eight corners: a triangle joining the three edge strips.
    for (const float sx : {1.0F, -1.0F}) {
        for (const float sy : {1.0F, -1.0F}) {
            for (const float sz : {1.0F, -1.0F}) {
                const glm::vec3 s(sx, sy, sz);
                const glm::vec3 n = glm::normalize(s);
                std::uint32_t points[3];
                for (int a = 0; a < 3; ++a) {
                    // Each point is the inner corner pushed out to the surface along one axis:
                    // (0.5, 0.4, 0.4), (0.4, 0.5, 0.4) and (0.4, 0.4, 0.5) for the all-positive
                    // corner of the unit box. These are where the edge strips end, so no gap is
                    // left.
                    glm::vec3 p = inner * s;
                    p[a] = half[a] * s[a];
                    points[a] = b.Add(p, n, {0.5F, 0.5F});
                }
                b.Triangle(points[0], points[1], points[2]);
            }
        }
    }
}

void BuildCylinder(MeshBuilder& b, float radiusBottom, float radiusTop, float height, int segments) {
    RequirePositive(height, "the height");
    RequireSegments(segments, 3, "the segments");
    if (!(radiusBottom >= 0.0F) || !(radiusTop >= 0.0F) || !std::isfinite(radiusBottom) ||
        !std::isfinite(radiusTop) || radiusBottom + radiusTop <= 0.0F) {
        throw std::invalid_argument("the radii must be 0 or more and not both 0, not " + Text(radiusBottom) +
                                    " and " + Text(radiusTop));
    }
    const float top = height * 0.5F;
    // The slope's normal as (radial, vertical), at right angles to the side line. A cone with
    // radii 1 and 0 and height 2 gives (2, 1) normalized, about (0.89, 0.45), so it leans upwards;
    // equal radii give (1, 0).
    const glm::vec2 side = glm::normalize(glm::vec2(height, radiusBottom - radiusTop));
    Revolve(b, {{radiusTop, top, side, 1.0F}, {radiusBottom, -top, side, 0.0F}}, segments);
    // A radius of 0 is a cone's tip, where a cap would have no area.
    if (radiusTop > 0.0F) {
        Cap(b, top, 1.0F, radiusTop, segments);
    }
    if (radiusBottom > 0.0F) {
        Cap(b, -top, -1.0F, radiusBottom, segments);
    }
}

void BuildSphere(MeshBuilder& b, float radius, int slices, int stacks) {
    RequirePositive(radius, "the radius");
    RequireSegments(slices, 3, "the slices");
    RequireSegments(stacks, 2, "the stacks");
    // stacks + 1 rings from the north pole to the south one: 2 stacks give y = radius, 0 and
    // -radius.
    std::vector<Ring> rings;
    for (int i = 0; i <= stacks; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(stacks);
        const float theta = t * glm::pi<float>();
        // The poles sit exactly on the axis, so their triangles close the surface instead of leaving slivers.
        const float ringRadius = i == 0 || i == stacks ? 0.0F : radius * std::sin(theta);
        rings.push_back({ringRadius, radius * std::cos(theta), {std::sin(theta), std::cos(theta)}, 1.0F - t});
    }
    Revolve(b, rings, slices);
}

void BuildExtrusion(MeshBuilder& b, const std::vector<glm::vec2>& outline, float depth) {
    RequirePositive(depth, "the depth");
    CheckOutline(outline);
    std::vector<glm::vec2> points = outline;
    // The side normals and Triangulate both rely on an anticlockwise outline, so a clockwise one
    // is reversed in the copy.
    if (TwiceArea(points) < 0.0) {
        std::reverse(points.begin(), points.end());
    }
    const float front = -depth * 0.5F;
    const float back = depth * 0.5F;
    float perimeter = 0.0F;
    for (std::size_t i = 0; i < points.size(); ++i) {
        perimeter += glm::length(points[(i + 1) % points.size()] - points[i]);
    }
    // The sides: one flat strip per edge, facing out of the anticlockwise outline.
    float along = 0.0F;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const glm::vec2 p = points[i];
        const glm::vec2 q = points[(i + 1) % points.size()];
        const glm::vec2 edge = q - p;
        // The edge turned a quarter clockwise, which points out of an anticlockwise outline: a
        // bottom edge along (1, 0) gets (0, -1).
        const glm::vec3 n = glm::normalize(glm::vec3(edge.y, -edge.x, 0.0F));
        const float u0 = along / perimeter;
        // Adds the same lengths in the same order as the perimeter above, so u runs from 0 at the
        // first point to 1 when the outline closes.
        along += glm::length(edge);
        const float u1 = along / perimeter;
        // C++ leaves open in which order the four Add calls run, so don't rely on the numbers
        // these vertices get; Quad receives the matching indices either way.
        b.Quad(b.Add({p, front}, n, {u0, 0.0F}), b.Add({q, front}, n, {u1, 0.0F}),
               b.Add({q, back}, n, {u1, 1.0F}), b.Add({p, back}, n, {u0, 1.0F}));
    }
    // The two ends, mapped by the outline's bounds.
    glm::vec2 low = points.front();
    glm::vec2 high = points.front();
    for (const glm::vec2& p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    // Both ends use the same triangles: each adds its vertices in the order of `points`, so an
    // index into the outline only needs `first` added.
    const std::vector<std::size_t> triangles = Triangulate(points);
    for (const float z : {front, back}) {
        const glm::vec3 n(0.0F, 0.0F, z < 0.0F ? -1.0F : 1.0F);
        const auto first = static_cast<std::uint32_t>(b.vertices.size());
        for (const glm::vec2& p : points) {
            // The division is sound because an outline that encloses an area has some extent in
            // both x and y. With bounds (-1, 0) to (3, 2), the point (1, 2) maps to (0.5, 1).
            b.Add({p, z}, n, (p - low) / (high - low));
        }
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            b.Triangle(first + static_cast<std::uint32_t>(triangles[t]),
                       first + static_cast<std::uint32_t>(triangles[t + 1]),
                       first + static_cast<std::uint32_t>(triangles[t + 2]));
        }
    }
}

std::shared_ptr<Mesh> MakeBox() {
    MeshBuilder b;
    BuildBox(b, glm::vec3(1.0F));
    return b.Finish("box");
}

std::shared_ptr<Mesh> MakeBevelBox() {
    MeshBuilder b;
    BuildBevelBox(b, glm::vec3(1.0F), 0.1F);
    return b.Finish("bevelbox");
}

std::shared_ptr<Mesh> MakePlane() {
    MeshBuilder b;
    // BoxFace places the face half a side out along its normal, so the loop moves it back to y =
    // 0.
    BoxFace(b, {0, 1, 0}, {0, 0, 1}, glm::vec3(0.5F));
    for (Vertex& v : b.vertices) {
        v.position.y = 0.0F;
    }
    return b.Finish("plane");
}

std::shared_ptr<Mesh> MakeQuad() {
    MeshBuilder b;
    BoxFace(b, {0, 0, -1}, {0, 1, 0}, glm::vec3(0.5F));
    for (Vertex& v : b.vertices) {
        v.position.z = 0.0F;
    }
    return b.Finish("quad");
}

std::shared_ptr<Mesh> MakeCylinder(int segments) {
    MeshBuilder b;
    BuildCylinder(b, 0.5F, 0.5F, 2.0F, segments);
    return b.Finish("cylinder");
}

std::shared_ptr<Mesh> MakeSphere(int slices, int stacks) {
    MeshBuilder b;
    BuildSphere(b, 0.5F, slices, stacks);
    return b.Finish("sphere");
}

std::shared_ptr<Mesh> MakeCapsule(int slices, int stacksPerCap) {
    MeshBuilder b;
    std::vector<Ring> rings;
    // Top cap centred at y = 0.5, then the bottom one at y = -0.5; the two equator rings make the side.
    for (int half = 0; half < 2; ++half) {
        const float offset = half == 0 ? 0.5F : -0.5F;
        for (int i = 0; i <= stacksPerCap; ++i) {
            // Runs from 0 to pi over both halves together. At 8 stacks a cap, the top takes steps
            // 0 to 8 of 16 and the bottom 8 to 16, so the equator angle comes up twice, with
            // offsets 0.5 and -0.5.
            const float theta =
                (static_cast<float>(i + half * stacksPerCap) / static_cast<float>(2 * stacksPerCap)) *
                glm::pi<float>();
            const float y = 0.5F * std::cos(theta) + offset;
            const bool pole = (half == 0 && i == 0) || (half == 1 && i == stacksPerCap);
            // v follows the height, not the angle: y from -1 to 1 becomes 0 to 1, which puts the
            // equator rings at 0.25 and 0.75.
            rings.push_back({pole ? 0.0F : 0.5F * std::sin(theta),
                             y,
                             {std::sin(theta), std::cos(theta)},
                             (y + 1.0F) * 0.5F});
        }
    }
    Revolve(b, rings, slices);
    return b.Finish("capsule");
}

// Names match exactly, case included, and each call builds its mesh again. A new name belongs in
// PrimitiveNames as well, whose text is written by hand.
std::shared_ptr<Mesh> MakePrimitive(std::string_view name) {
    if (name == "box") {
        return MakeBox();
    }
    if (name == "bevelbox") {
        return MakeBevelBox();
    }
    if (name == "plane") {
        return MakePlane();
    }
    if (name == "quad") {
        return MakeQuad();
    }
    if (name == "cylinder") {
        return MakeCylinder();
    }
    if (name == "sphere") {
        return MakeSphere();
    }
    if (name == "capsule") {
        return MakeCapsule();
    }
    return nullptr;
}

const char* PrimitiveNames() {
    return "box, bevelbox, plane, quad, cylinder, sphere or capsule";
}

}  // namespace engine

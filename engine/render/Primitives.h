#ifndef ENGINE_RENDER_PRIMITIVES_H
#define ENGINE_RENDER_PRIMITIVES_H

#include <glm/glm.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Mesh.h"
#include "engine/render/MeshBuilder.h"

namespace engine {

// Meshes made in code, centred on the origin, with outward normals and UVs:
//   "box"      a cube of side 1;
//   "bevelbox" a cube of side 1 with its edges and corners cut off at 0.1;
//   "plane"    a square of side 1 in the xz plane facing +y;
//   "quad"     a square of side 1 in the xy plane facing -z (towards a camera that looks along +z);
//   "cylinder" radius 0.5, height 2 along y, with caps;
//   "sphere"   radius 0.5;
//   "capsule"  radius 0.5, height 2 along y.
std::shared_ptr<Mesh> MakeBox();
std::shared_ptr<Mesh> MakeBevelBox();
std::shared_ptr<Mesh> MakePlane();
std::shared_ptr<Mesh> MakeQuad();
std::shared_ptr<Mesh> MakeCylinder(int segments = 24);
std::shared_ptr<Mesh> MakeSphere(int slices = 24, int stacks = 16);
std::shared_ptr<Mesh> MakeCapsule(int slices = 24, int stacksPerCap = 8);

// The primitive of that name (above); nullptr for any other name.
std::shared_ptr<Mesh> MakePrimitive(std::string_view name);
// The names MakePrimitive knows, for messages: "box, bevelbox, ... or capsule".
const char* PrimitiveNames();

// The same shapes sized as asked, added to a builder (mesh recipes put props together from them). Each
// throws std::invalid_argument, saying what is wrong, for a size it cannot build.
//   box:       sides `size`;
//   bevelbox:  sides `size`, edges cut at 45 degrees `bevel` deep (below half the smallest side);
//   cylinder:  along y, `height` tall, radius `radiusBottom` at the bottom and `radiusTop` at the top
//              (a cone where one is 0), capped, `segments` around (3 to 256);
//   sphere:    `radius`, `slices` around (3 to 256) and `stacks` from pole to pole (2 to 256);
//   extrusion: a flat outline in the xy plane (a simple polygon, either winding, no edge crossing
//              another) pushed out along z, `depth` deep and centred on z = 0, capped at both ends.
void BuildBox(MeshBuilder& b, const glm::vec3& size);
void BuildBevelBox(MeshBuilder& b, const glm::vec3& size, float bevel);
void BuildCylinder(MeshBuilder& b, float radiusBottom, float radiusTop, float height, int segments);
void BuildSphere(MeshBuilder& b, float radius, int slices, int stacks);
void BuildExtrusion(MeshBuilder& b, const std::vector<glm::vec2>& outline, float depth);

}  // namespace engine

#endif

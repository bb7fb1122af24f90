#ifndef ENGINE_RENDER_PRIMITIVES_H
#define ENGINE_RENDER_PRIMITIVES_H

#include <memory>
#include <string_view>

#include "engine/render/Mesh.h"

namespace engine {

// Meshes made in code, centred on the origin, with outward normals and UVs:
//   "box"      a cube of side 1;
//   "plane"    a square of side 1 in the xz plane facing +y;
//   "quad"     a square of side 1 in the xy plane facing -z (towards a camera that looks along +z);
//   "cylinder" radius 0.5, height 2 along y, with caps;
//   "sphere"   radius 0.5;
//   "capsule"  radius 0.5, height 2 along y.
std::shared_ptr<Mesh> MakeBox();
std::shared_ptr<Mesh> MakePlane();
std::shared_ptr<Mesh> MakeQuad();
std::shared_ptr<Mesh> MakeCylinder(int segments = 24);
std::shared_ptr<Mesh> MakeSphere(int slices = 24, int stacks = 16);
std::shared_ptr<Mesh> MakeCapsule(int slices = 24, int stacksPerCap = 8);

// The primitive of that name (above); nullptr for any other name.
std::shared_ptr<Mesh> MakePrimitive(std::string_view name);

}  // namespace engine

#endif

// The order in which the renderer draws, written once. Private to the renderer.
#ifndef ENGINE_RENDER_DRAWORDER_H
#define ENGINE_RENDER_DRAWORDER_H

#include "engine/render/RendererFrame.h"

namespace engine {

class Camera;

// Cameras that feed render textures come before the screen cameras (so those see this frame's
// pictures); within each kind, lower depth first, and then earlier created first.
bool CameraDrawsBefore(const Camera& a, const Camera& b);

// A camera's draws by render queue first, so every opaque draw comes before every transparent one.
// Opaque draws go front to back, so the depth test spares the pixels of what they hide; transparent
// ones by sorting order and then back to front, so what is nearer blends over what is behind. Ties go
// in the order the renderables handed the draws in.
bool DrawsBefore(const Renderer::PreparedDraw& a, const Renderer::PreparedDraw& b);

}  // namespace engine

#endif

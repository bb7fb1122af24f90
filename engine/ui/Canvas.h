#ifndef ENGINE_UI_CANVAS_H
#define ENGINE_UI_CANVAS_H

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Graphic;
class Node;
struct UiDrawList;

// The root of a tree of interface nodes drawn over the 3D view. The canvas is laid out in canvas
// units: the screen scaled so that the reference resolution fits, blending the width and the height
// by `matchWidthOrHeight` (0 follows the width, 1 the height) on a logarithmic scale. Canvases with a
// higher `sortOrder` are drawn over and touched before lower ones; nodes below a canvas are drawn in
// hierarchy order, later over earlier. A node with a canvas of its own below another canvas belongs
// to its own canvas only.
class Canvas final : public Component {
public:
    void DescribeFields(FieldVisitor& fields) override;
    // Joins the world's interface system while active.
    void OnActivate() override;
    void OnDeactivate() override;

    // Screen pixels per canvas unit.
    float GetScaleFactor() const;
    // The screen in pixels (the interface system's, else the reference resolution).
    glm::vec2 GetScreenSize() const;
    // The canvas in canvas units: (0, 0) to the screen size over the scale factor.
    Rect GetRect() const;
    glm::vec2 ScreenToCanvas(glm::vec2 screenPoint) const;
    glm::vec2 CanvasToScreen(glm::vec2 canvasPoint) const;

    // Appends what the canvas draws this frame.
    void Build(UiDrawList& list) const;

    struct Hit {
        Node* node = nullptr;  // the topmost raycast target under the point, nullptr for none
        const Graphic* graphic = nullptr;
    };
    // What a touch at the screen point lands on: the last-drawn active raycast target containing it,
    // leaving out what groups that do not block raycasts hold and what masks cut away.
    Hit Raycast(glm::vec2 screenPoint) const;

    glm::vec2 referenceResolution{1920.0F, 1080.0F};
    float matchWidthOrHeight = 0.5F;
    int sortOrder = 0;
    // Whether keyboard and gamepad navigation may select the controls of this canvas.
    bool navigable = true;
};

}  // namespace engine

#endif

#ifndef ENGINE_UI_CANVAS_H
#define ENGINE_UI_CANVAS_H

#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Graphic;
class Node;

// The root of a tree of interface nodes drawn over the 3D view. The canvas is laid out in canvas
// units: the screen scaled so that the reference resolution fits, blending the width and the height
// by `matchWidthOrHeight` (0 follows the width, 1 the height) on a logarithmic scale. Canvases with a
// higher `sortOrder` are drawn over and touched before lower ones; nodes below a canvas are drawn in
// hierarchy order, later over earlier. A node with a canvas of its own below another canvas belongs
// to its own canvas only.
//
// The canvas keeps what it drew and draws it again until something in it changes: every setter of
// the interface's components that changes how they look, a component or node below switched on or
// off, a node moved to another parent, the screen's size and the font tell the canvas, which then
// makes its list anew.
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

    // Something this canvas draws changed: the list is made again before it is next drawn.
    void MarkChanged() { changed_ = true; }
    // Marks the canvas that draws the node (the nearest at or above it); nothing outside a canvas.
    static void MarkChangedAt(const Node& node);
    // Makes the draw list again when something changed since the last time; true when it did.
    bool Refresh();
    // What the canvas drew at the last Refresh, glyph indices counted from this list's own glyphs.
    const UiDrawList& GetDrawList() const { return list_; }

    struct Hit {
        Node* node = nullptr;  // the topmost raycast target under the point, nullptr for none
        const Graphic* graphic = nullptr;
    };
    // What a touch at the screen point lands on: the last-drawn active raycast target containing it,
    // leaving out what groups that do not block raycasts hold and what masks cut away.
    Hit Raycast(glm::vec2 screenPoint) const;

    glm::vec2 GetReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(glm::vec2 resolution);
    float GetMatchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match);
    int GetSortOrder() const { return sortOrder_; }
    // Moves the canvas among the interface's canvases at once.
    void SetSortOrder(int order);

    // Whether keyboard and gamepad navigation may select the controls of this canvas.
    bool navigable = true;

private:
    // Appends what the canvas draws now.
    void Build(UiDrawList& list) const;
    // The canvas this one sits in, which stops drawing (or starts again) what this one covers.
    void MarkEnclosingChanged() const;

    glm::vec2 referenceResolution_{1920.0F, 1080.0F};
    float matchWidthOrHeight_ = 0.5F;
    int sortOrder_ = 0;
    UiDrawList list_;
    bool changed_ = true;
    std::uint64_t hierarchySeen_ = 0;
};

}  // namespace engine

#endif

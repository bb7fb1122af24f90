#ifndef ENGINE_UI_GRAPHIC_H
#define ENGINE_UI_GRAPHIC_H

#include <glm/vec4.hpp>

#include "engine/ui/UiBehaviour.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Canvas;
struct UiDrawList;

// Where a graphic draws to: the list, the canvas's scale and the screen's height (canvas y runs up,
// screen y down).
struct DrawContext {
    UiDrawList& list;
    float scale = 1.0F;
    float screenHeight = 0.0F;

    glm::vec2 ToScreen(glm::vec2 canvasPoint) const {
        return {canvasPoint.x * scale, screenHeight - canvasPoint.y * scale};
    }
    // The rectangle in screen pixels as (top left, bottom right).
    void ToScreen(const Rect& rect, glm::vec2& min, glm::vec2& max) const {
        min = ToScreen({rect.min.x, rect.max.y});
        max = ToScreen({rect.max.x, rect.min.y});
    }
};

// Something drawn in a node's rectangle: an image or a text. `raycastTarget` graphics catch touches.
// Whatever changes how a graphic looks goes through a setter that tells its canvas, so the canvas
// draws its last list again until something in it changes.
class Graphic : public UiBehaviour {
public:
    // Appends the graphic, in the node's rectangle, with the groups' alpha.
    virtual void Draw(DrawContext& context, const Rect& rect, float alpha) const = 0;
    // Whether a touch at the canvas point lands on it (inside its rectangle by default).
    virtual bool HitTest(const Rect& rect, glm::vec2 canvasPoint) const { return rect.Contains(canvasPoint); }

    // Switching on or off changes what the canvas draws.
    void OnActivate() override { MarkCanvasChanged(); }
    void OnDeactivate() override { MarkCanvasChanged(); }

    // The colour with a control's state tint and the alpha applied.
    glm::vec4 DrawColor(glm::vec4 base, float alpha) const {
        glm::vec4 result = base * tint_;
        result.a *= alpha;
        return result;
    }
    // A control's state colour multiplied into the graphic's.
    void SetTint(glm::vec4 tint) { Change(tint_, tint); }
    glm::vec4 GetTint() const { return tint_; }

    const glm::vec4& GetColor() const { return color_; }
    void SetColor(glm::vec4 color) { Change(color_, color); }

    bool raycastTarget = true;

protected:
    // Sets the field and tells the canvas, only when the value is new.
    template <typename T>
    void Change(T& field, const T& value) {
        if (field != value) {
            field = value;
            MarkCanvasChanged();
        }
    }

    glm::vec4 color_{1.0F};

private:
    glm::vec4 tint_{1.0F};
};

}  // namespace engine

#endif

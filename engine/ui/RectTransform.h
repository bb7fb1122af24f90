#ifndef ENGINE_UI_RECTTRANSFORM_H
#define ENGINE_UI_RECTTRANSFORM_H

#include <optional>

#include <glm/vec2.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/UiTypes.h"

namespace engine {

// The rectangle of an interface node inside its parent's rectangle (the nearest ancestor with one, or
// the canvas). The anchors are fractions of the parent's rectangle; with both anchors at one point the
// rectangle has the size `sizeDelta` and its pivot sits `anchoredPosition` from that point; with
// anchors apart the rectangle stretches with the parent, `sizeDelta` adding to the anchors' span.
// A node under a canvas without a RectTransform fills its parent's rectangle. The node's 3D pose plays
// no part.
class RectTransform final : public Component {
public:
    void DescribeFields(FieldVisitor& fields) override;
    // A rectangle that comes or goes moves what is below it.
    void OnActivate() override;
    void OnDeactivate() override;

    // This rectangle inside `parent`.
    Rect ComputeRect(const Rect& parent) const;
    // The rectangle of the node's parent (its nearest ancestor with a RectTransform, else the canvas).
    static Rect ParentRectOf(const Node& node);
    // This rectangle in canvas units.
    Rect GetRect() const { return ComputeRect(ParentRectOf(GetNode())); }
    // The rectangle of any node under a canvas: its own, or its parent's when it has none.
    static Rect RectOf(const Node& node);

    // The corners' distances from their anchors: bottom left from anchorMin, top right from anchorMax.
    glm::vec2 GetOffsetMin() const { return anchoredPosition_ - sizeDelta_ * pivot_; }
    glm::vec2 GetOffsetMax() const { return anchoredPosition_ + sizeDelta_ * (glm::vec2(1.0F) - pivot_); }
    // Moves one corner, keeping the other where it is.
    void SetOffsetMin(glm::vec2 offset);
    void SetOffsetMax(glm::vec2 offset);

    // Places the pivot at the point (canvas units).
    void SetPosition(glm::vec2 canvasPoint);
    // The pivot's place in canvas units.
    glm::vec2 GetPosition() const;
    // Makes the rectangle this size with the current anchors (the pivot stays).
    void SetSizeWithCurrentAnchors(glm::vec2 size);

    // The screen point (pixels from the top left) in this rectangle's own coordinates, from its pivot
    // in canvas units; nullopt outside any canvas.
    std::optional<glm::vec2> ScreenPointToLocal(glm::vec2 screenPoint) const;

    glm::vec2 GetAnchorMin() const { return anchorMin_; }
    void SetAnchorMin(glm::vec2 anchor) { Change(anchorMin_, anchor); }
    glm::vec2 GetAnchorMax() const { return anchorMax_; }
    void SetAnchorMax(glm::vec2 anchor) { Change(anchorMax_, anchor); }
    // Both anchors at one point of the parent.
    void SetAnchors(glm::vec2 anchor) {
        SetAnchorMin(anchor);
        SetAnchorMax(anchor);
    }
    glm::vec2 GetPivot() const { return pivot_; }
    void SetPivot(glm::vec2 pivot) { Change(pivot_, pivot); }
    glm::vec2 GetAnchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(glm::vec2 position) { Change(anchoredPosition_, position); }
    glm::vec2 GetSizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(glm::vec2 size) { Change(sizeDelta_, size); }

private:
    // Sets the field and tells the canvas, only when the value is new.
    void Change(glm::vec2& field, glm::vec2 value);

    glm::vec2 anchorMin_{0.5F, 0.5F};
    glm::vec2 anchorMax_{0.5F, 0.5F};
    glm::vec2 pivot_{0.5F, 0.5F};
    glm::vec2 anchoredPosition_{0.0F};
    glm::vec2 sizeDelta_{100.0F, 100.0F};
};

}  // namespace engine

#endif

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

    // This rectangle inside `parent`.
    Rect ComputeRect(const Rect& parent) const;
    // The rectangle of the node's parent (its nearest ancestor with a RectTransform, else the canvas).
    static Rect ParentRectOf(const Node& node);
    // This rectangle in canvas units.
    Rect GetRect() const { return ComputeRect(ParentRectOf(GetNode())); }
    // The rectangle of any node under a canvas: its own, or its parent's when it has none.
    static Rect RectOf(const Node& node);

    // The corners' distances from their anchors: bottom left from anchorMin, top right from anchorMax.
    glm::vec2 GetOffsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    glm::vec2 GetOffsetMax() const { return anchoredPosition + sizeDelta * (glm::vec2(1.0F) - pivot); }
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

    glm::vec2 anchorMin{0.5F, 0.5F};
    glm::vec2 anchorMax{0.5F, 0.5F};
    glm::vec2 pivot{0.5F, 0.5F};
    glm::vec2 anchoredPosition{0.0F};
    glm::vec2 sizeDelta{100.0F, 100.0F};
};

}  // namespace engine

#endif

/*
 * Places a node's rectangle inside its parent's from anchors, pivot, position and size. RectOf
 * climbs to the nearest canvas, or the top node, and computes back down each time it is called, so
 * a parent's change needs no update of its children. The setters work backwards from the wanted
 * edge, point or size to the stored position and size delta.
 */
#include "engine/ui/RectTransform.h"

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::DescribeFields(FieldVisitor& fields) {
    fields("anchorMin", anchorMin_);
    fields("anchorMax", anchorMax_);
    fields("pivot", pivot_);
    fields("anchoredPosition", anchoredPosition_);
    fields("sizeDelta", sizeDelta_);
}

void RectTransform::OnActivate() {
    Canvas::MarkChangedAt(GetNode());
}

void RectTransform::OnDeactivate() {
    Canvas::MarkChangedAt(GetNode());
}

void RectTransform::Change(glm::vec2& field, glm::vec2 value) {
    if (field != value) {
        field = value;
        if (HasNode()) {
            Canvas::MarkChangedAt(GetNode());
        }
    }
}

// A parent from 0 to 100 with anchors 0 and 1, size delta -20, pivot 0.5 and position 0 gives a
// size of 80 around 50, so 10 to 90.
Rect RectTransform::ComputeRect(const Rect& parent) const {
    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 lowAnchor = parent.min + anchorMin_ * parentSize;
    const glm::vec2 highAnchor = parent.min + anchorMax_ * parentSize;
    const glm::vec2 size = (highAnchor - lowAnchor) + sizeDelta_;
    const glm::vec2 pivotPoint = lowAnchor + (highAnchor - lowAnchor) * pivot_ + anchoredPosition_;
    Rect rect;
    rect.min = pivotPoint - size * pivot_;
    rect.max = rect.min + size;
    return rect;
}

Rect RectTransform::RectOf(const Node& node) {
    // A canvas ends the climb, even with a RectTransform beside it.
    if (const Canvas* canvas = node.GetComponent<Canvas>()) {
        return canvas->GetRect();
    }
    if (const RectTransform* own = node.GetComponent<RectTransform>()) {
        return own->ComputeRect(ParentRectOf(node));
    }
    return ParentRectOf(node);
}

Rect RectTransform::ParentRectOf(const Node& node) {
    const Node* parent = node.GetParent();
    return parent == nullptr ? Rect{} : RectOf(*parent);
}

// Moves the low edge and keeps the high one: the size gives up the change, and the pivot point
// shifts by its (1 - pivot) share. With pivot 0.25 and a change of 8, the size loses 8 and the
// position gains 6.
void RectTransform::SetOffsetMin(glm::vec2 offset) {
    const glm::vec2 change = offset - GetOffsetMin();
    SetSizeDelta(sizeDelta_ - change);
    SetAnchoredPosition(anchoredPosition_ + change * (glm::vec2(1.0F) - pivot_));
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 change = offset - GetOffsetMax();
    SetSizeDelta(sizeDelta_ + change);
    SetAnchoredPosition(anchoredPosition_ + change * pivot_);
}

glm::vec2 RectTransform::GetPosition() const {
    const Rect rect = GetRect();
    return rect.min + rect.Size() * pivot_;
}

void RectTransform::SetPosition(glm::vec2 canvasPoint) {
    SetAnchoredPosition(anchoredPosition_ + canvasPoint - GetPosition());
}

void RectTransform::SetSizeWithCurrentAnchors(glm::vec2 size) {
    const Rect parent = ParentRectOf(GetNode());
    const glm::vec2 anchorSpan = (anchorMax_ - anchorMin_) * parent.Size();
    SetSizeDelta(size - anchorSpan);
}

// Local means measured from the pivot point, not from a corner of the rectangle.
std::optional<glm::vec2> RectTransform::ScreenPointToLocal(glm::vec2 screenPoint) const {
    const Canvas* canvas = nullptr;
    for (const Node* at = &GetNode(); at != nullptr && canvas == nullptr; at = at->GetParent()) {
        canvas = at->GetComponent<Canvas>();
    }
    if (canvas == nullptr) {
        return std::nullopt;
    }
    return canvas->ScreenToCanvas(screenPoint) - GetPosition();
}

}  // namespace engine

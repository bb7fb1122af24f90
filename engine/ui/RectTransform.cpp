#include "engine/ui/RectTransform.h"

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::DescribeFields(FieldVisitor& fields) {
    fields("anchorMin", anchorMin);
    fields("anchorMax", anchorMax);
    fields("pivot", pivot);
    fields("anchoredPosition", anchoredPosition);
    fields("sizeDelta", sizeDelta);
}

Rect RectTransform::ComputeRect(const Rect& parent) const {
    const glm::vec2 parentSize = parent.Size();
    const glm::vec2 lowAnchor = parent.min + anchorMin * parentSize;
    const glm::vec2 highAnchor = parent.min + anchorMax * parentSize;
    const glm::vec2 size = (highAnchor - lowAnchor) + sizeDelta;
    const glm::vec2 pivotPoint = lowAnchor + (highAnchor - lowAnchor) * pivot + anchoredPosition;
    Rect rect;
    rect.min = pivotPoint - size * pivot;
    rect.max = rect.min + size;
    return rect;
}

Rect RectTransform::RectOf(const Node& node) {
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

void RectTransform::SetOffsetMin(glm::vec2 offset) {
    const glm::vec2 change = offset - GetOffsetMin();
    sizeDelta -= change;
    anchoredPosition += change * (glm::vec2(1.0F) - pivot);
}

void RectTransform::SetOffsetMax(glm::vec2 offset) {
    const glm::vec2 change = offset - GetOffsetMax();
    sizeDelta += change;
    anchoredPosition += change * pivot;
}

glm::vec2 RectTransform::GetPosition() const {
    const Rect rect = GetRect();
    return rect.min + rect.Size() * pivot;
}

void RectTransform::SetPosition(glm::vec2 canvasPoint) {
    anchoredPosition += canvasPoint - GetPosition();
}

void RectTransform::SetSizeWithCurrentAnchors(glm::vec2 size) {
    const Rect parent = ParentRectOf(GetNode());
    const glm::vec2 anchorSpan = (anchorMax - anchorMin) * parent.Size();
    sizeDelta = size - anchorSpan;
}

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

/*
 * Turns pointer positions and left or right steps into a value within a range and shows it by
 * moving the anchors of the fill and the handle. Both kinds of input end in SetValue, which limits
 * the value, stops if nothing changed, stores it, updates the rectangles and then tells the
 * listeners. SetValueWithoutNotify leaves out the comparison and the listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::DescribeFields(FieldVisitor& fields) {
    Selectable::DescribeFields(fields);
    fields("minValue", minValue);
    fields("maxValue", maxValue);
    fields("value", value);
    fields("wholeNumbers", wholeNumbers);
    fields("fillRect", fillRect);
    fields("handleRect", handleRect);
}

float Slider::Clean(float newValue) const {
    // The bounds may be given in reverse, and std::clamp needs the lower one first.
    const float low = std::min(minValue, maxValue);
    const float high = std::max(minValue, maxValue);
    float cleaned = std::clamp(newValue, low, high);
    if (wholeNumbers) {
        cleaned = std::round(cleaned);
    }
    return cleaned;
}

void Slider::SetValue(float newValue) {
    const float cleaned = Clean(newValue);
    // Compared after limiting, so a step beyond the end, such as 11 on a slider already at its
    // maximum of 10, calls no listener.
    if (cleaned == value) {
        return;
    }
    value = cleaned;
    UpdateVisuals();
    // Comes last so that a listener sees the new value and the moved rectangles.
    onValueChanged.Invoke(value);
}

void Slider::SetValueWithoutNotify(float newValue) {
    value = Clean(newValue);
    UpdateVisuals();
}

float Slider::GetNormalizedValue() const {
    // With a range of 20 to 80, a value of 35 gives 15 / 60 = 0.25. Equal bounds give 0 instead of
    // a division by zero.
    return maxValue == minValue ? 0.0F : std::clamp((value - minValue) / (maxValue - minValue), 0.0F, 1.0F);
}

void Slider::UpdateVisuals() {
    const float t = GetNormalizedValue();
    if (fillRect) {
        // Only the x anchors move; y keeps what the layout set. The fill spans 0 to t, while the
        // handle has both anchors at t and so keeps its width.
        fillRect->SetAnchorMin({0.0F, fillRect->GetAnchorMin().y});
        fillRect->SetAnchorMax({t, fillRect->GetAnchorMax().y});
    }
    if (handleRect) {
        handleRect->SetAnchorMin({t, handleRect->GetAnchorMin().y});
        handleRect->SetAnchorMax({t, handleRect->GetAnchorMax().y});
    }
}

void Slider::SetFromPointer(const PointerEvent& event) {
    const Canvas* canvas = GetCanvas();
    if (canvas == nullptr || !IsInteractable()) {
        return;
    }
    // The handle slides over its parent's rectangle; without a handle the fill's parent, else the slider.
    const Node* area = &GetNode();
    if (handleRect && handleRect->GetNode().GetParent() != nullptr) {
        area = handleRect->GetNode().GetParent();
    } else if (fillRect && fillRect->GetNode().GetParent() != nullptr) {
        area = fillRect->GetNode().GetParent();
    }
    const Rect rect = RectTransform::RectOf(*area);
    const float width = rect.Size().x;
    if (width <= 0.0F) {
        return;
    }
    // In an area starting at x 100 and 200 wide, a pointer at 150 gives 0.25, which on a range of
    // 0 to 10 is 2.5.
    const float t = std::clamp((canvas->ScreenToCanvas(event.position).x - rect.min.x) / width, 0.0F, 1.0F);
    SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    Selectable::OnPointerDown(event);
    SetFromPointer(event);
}

void Slider::OnDrag(const PointerEvent& event) {
    SetFromPointer(event);
}

bool Slider::OnNavigate(NavigateDirection direction) {
    if (direction != NavigateDirection::Left && direction != NavigateDirection::Right) {
        return false;
    }
    if (IsInteractable()) {
        // With reversed bounds the fractional step is negative, so Right still leads towards
        // maxValue.
        const float step = wholeNumbers ? 1.0F : (maxValue - minValue) * 0.1F;
        SetValue(value + (direction == NavigateDirection::Right ? step : -step));
    }
    // A disabled slider reports the direction as used too, though its value stays.
    return true;
}

}  // namespace engine

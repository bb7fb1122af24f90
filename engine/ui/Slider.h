#ifndef ENGINE_UI_SLIDER_H
#define ENGINE_UI_SLIDER_H

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between `minValue` and `maxValue` set by pressing or dragging along the slider from left to
// right, by left and right while selected (a tenth of the range, or 1 for whole numbers), or by name
// from an input script. The fill rectangle's right anchor and the handle's anchors follow the value.
class Slider final : public Selectable, public IDragHandler {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void OnStart() override { UpdateVisuals(); }

    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    bool OnNavigate(NavigateDirection direction) override;

    float GetValue() const { return value; }
    // Clamps (and rounds for whole numbers); raises onValueChanged when the value changed.
    void SetValue(float newValue);
    // The same without raising onValueChanged.
    void SetValueWithoutNotify(float newValue);
    // The value as a share of the range, 0 to 1.
    float GetNormalizedValue() const;

    Event<float> onValueChanged;

    float minValue = 0.0F;
    float maxValue = 1.0F;
    float value = 0.0F;
    bool wholeNumbers = false;
    ComponentRef<RectTransform> fillRect;
    ComponentRef<RectTransform> handleRect;

private:
    float Clean(float newValue) const;
    void SetFromPointer(const PointerEvent& event);
    void UpdateVisuals();
};

}  // namespace engine

#endif

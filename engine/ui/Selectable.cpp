#include "engine/ui/Selectable.h"

#include "engine/scene/Node.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Selectable::DescribeFields(FieldVisitor& fields) {
    fields("control", control);
    fields("interactable", interactable);
    fields("targetGraphic", targetGraphic);
    fields("normalColor", normalColor);
    fields("selectedColor", selectedColor);
    fields("pressedColor", pressedColor);
    fields("disabledColor", disabledColor);
}

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::InteractableAt(GetNode());
}

glm::vec4 Selectable::StateColor() const {
    if (!IsInteractable()) {
        return disabledColor;
    }
    if (pressed_) {
        return pressedColor;
    }
    return selected_ ? selectedColor : normalColor;
}

Graphic* Selectable::Target() const {
    return targetGraphic ? targetGraphic.get() : GetNode().GetComponent<Graphic>();
}

void Selectable::OnLateFrame(float dt) {
    (void)dt;
    if (Graphic* target = Target()) {
        target->SetTint(StateColor());
    }
}

void Selectable::OnDeactivate() {
    pressed_ = false;
    selected_ = false;
    if (Graphic* target = Target()) {
        target->SetTint(normalColor);
    }
}

void Selectable::OnPointerDown(const PointerEvent& event) {
    (void)event;
    pressed_ = IsInteractable();
}

void Selectable::OnPointerUp(const PointerEvent& event) {
    (void)event;
    pressed_ = false;
}

}  // namespace engine

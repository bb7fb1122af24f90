/*
 * Keeps a control's pressed and selected flags and shows them as tints. Pointer events and
 * SetSelected only change the flags; OnLateFrame turns them into a colour each frame, so a change
 * of interactability shows without any notification. The content below the control is tinted
 * separately, only when it passes between enabled and disabled.
 */
#include "engine/ui/Selectable.h"

#include <vector>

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

// The order of the tests is the priority: disabled hides pressed, and pressed hides selected.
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
    Graphic* target = Target();
    if (target != nullptr) {
        target->SetTint(StateColor());
    }
    const bool disabled = !IsInteractable();
    // The flag starts false, so a control that is enabled from the start leaves its content's
    // tints alone until it is first disabled.
    if (disabled != contentDisabled_) {
        contentDisabled_ = disabled;
        TintContent(target, disabled ? disabledColor : glm::vec4(1.0F));
    }
}

void Selectable::TintContent(const Graphic* target, glm::vec4 tint) const {
    // Only when the state changes, so a steady frame looks nothing up.
    std::vector<Graphic*> graphics;
    GetNode().GetComponentsInChildren<Graphic>(graphics, true);
    for (Graphic* graphic : graphics) {
        // The target already has its state colour from OnLateFrame, which this tint would
        // overwrite.
        if (graphic != target && &graphic->GetNode() != &GetNode()) {
            graphic->SetTint(tint);
        }
    }
}

void Selectable::OnDeactivate() {
    pressed_ = false;
    selected_ = false;
    if (Graphic* target = Target()) {
        // Set directly, because StateColor would answer according to whether the control is
        // interactable at this moment.
        target->SetTint(normalColor);
    }
}

void Selectable::OnPointerDown(const PointerEvent& event) {
    (void)event;
    // A press on a disabled control leaves the flag false, while a release clears it in any state.
    pressed_ = IsInteractable();
}

void Selectable::OnPointerUp(const PointerEvent& event) {
    (void)event;
    pressed_ = false;
}

}  // namespace engine

/*
 * Turns a finger's press, drag and release into a direction event and a fading stick.
 * OnPointerDown moves the base and reuses OnDrag for the first output, while Tick alone advances
 * the fade that press and release start.
 */
#include "game/player/VirtualJoystick.h"

#include <glm/geometric.hpp>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace game {

void VirtualJoystick::DescribeFields(engine::FieldVisitor& fields) {
    fields("containerRect", containerRect);
    fields("handleRect", handleRect);
    fields("canvasGroup", canvasGroup);
}

void VirtualJoystick::OnStart() {
    if (handleRect) {
        handleRect->SetAnchoredPosition(glm::vec2(0.0F));
    }
    if (canvasGroup) {
        joystickAlpha = canvasGroup->GetAlpha();
    }
}

glm::vec2 VirtualJoystick::ClampValuesToMagnitude(glm::vec2 position) {
    // Comparing squares avoids a root, and passing the test means the vector isn't zero, so it can
    // be normalized.
    if (glm::dot(position, position) > kClampRadius * kClampRadius) {
        return glm::normalize(position) * kClampRadius;
    }
    return position;
}

void VirtualJoystick::OnPointerDown(const engine::PointerEvent& event) {
    if (containerRect) {
        if (const engine::Canvas* canvas = GetCanvas()) {
            containerRect->SetPosition(canvas->ScreenToCanvas(event.position));
        }
    }
    // Comes after the base has moved, because the offset is measured from it.
    OnDrag(event);
    evaluator_.Stop();
    // Starts from the current alpha, so a press during a fade-out doesn't jump.
    evaluator_.Evaluate(joystickAlpha, 1.0F, kFadeSeconds, 0);
}

void VirtualJoystick::OnDrag(const engine::PointerEvent& event) {
    if (!containerRect) {
        return;
    }
    const glm::vec2 local = containerRect->ScreenPointToLocal(event.position).value_or(glm::vec2(0.0F));
    const glm::vec2 clamped = ClampValuesToMagnitude(local);
    // A finger 300 units out is held at 180 and sends length 2.
    joystickOutputEvent.Invoke(clamped / kOutputDivisor);
    if (handleRect) {
        handleRect->SetAnchoredPosition(clamped);
    }
}

void VirtualJoystick::OnPointerUp(const engine::PointerEvent& event) {
    (void)event;
    // Output is otherwise sent only on a press or drag, so listeners need this zero to learn that
    // the pull has ended.
    joystickOutputEvent.Invoke(glm::vec2(0.0F));
    evaluator_.Evaluate(joystickAlpha, 0.0F, kFadeSeconds, 1);
}

void VirtualJoystick::Tick(float deltaTime) {
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    evaluator_.Update(deltaTime);
    joystickAlpha = evaluator_.GetValue();
    if (canvasGroup) {
        canvasGroup->SetAlpha(joystickAlpha);
    }
}

}  // namespace game

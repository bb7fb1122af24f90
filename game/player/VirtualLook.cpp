/*
 * Turns pointer events into relative look movement. A press stores where the finger starts, in
 * local units, and sends nothing; each drag sends the step from the stored point and then stores
 * the new one, so successive steps add up to the whole movement.
 */
#include "game/player/VirtualLook.h"

#include "engine/scene/Node.h"
#include "engine/ui/RectTransform.h"

namespace game {

void VirtualLook::DescribeFields(engine::FieldVisitor& fields) {
    fields("containerRect", containerRect);
    fields("magnitudeMultiplier", magnitudeMultiplier);
}

glm::vec2 VirtualLook::Local(glm::vec2 screenPoint) const {
    const engine::RectTransform* rect =
        containerRect ? containerRect.get() : GetNode().GetComponent<engine::RectTransform>();
    return rect != nullptr ? rect->ScreenPointToLocal(screenPoint).value_or(glm::vec2(0.0F))
                           : glm::vec2(0.0F);
}

void VirtualLook::OnPointerDown(const engine::PointerEvent& event) {
    pointerDownPosition = Local(event.position);
}

void VirtualLook::OnDrag(const engine::PointerEvent& event) {
    currentPointerPosition = Local(event.position);
    const glm::vec2 delta = currentPointerPosition - pointerDownPosition;
    // With a multiplier of 2, a move from (10, 10) to (14, 13) sends (8, -6).
    touchZoneOutputEvent.Invoke(glm::vec2(delta.x * magnitudeMultiplier, -delta.y * magnitudeMultiplier));
    pointerDownPosition = currentPointerPosition;
}

void VirtualLook::OnPointerUp(const engine::PointerEvent& event) {
    (void)event;
    touchZoneOutputEvent.Invoke(glm::vec2(0.0F));
}

}  // namespace game

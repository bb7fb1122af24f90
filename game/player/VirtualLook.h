#ifndef GAME_PLAYER_VIRTUALLOOK_H
#define GAME_PLAYER_VIRTUALLOOK_H

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {
class RectTransform;
}

namespace game {

// The look pad of the touch panel: each drag report sends the finger's movement since the previous
// report (in the pad's local units, times `magnitudeMultiplier`, with y flipped so that dragging up
// looks up); the release sends zero.
class VirtualLook final : public engine::UiBehaviour,
                          public engine::IPointerDownHandler,
                          public engine::IDragHandler,
                          public engine::IPointerUpHandler {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;

    engine::ComponentRef<engine::RectTransform> containerRect;
    float magnitudeMultiplier = 1.0F;
    engine::Event<glm::vec2> touchZoneOutputEvent;
    glm::vec2 pointerDownPosition{0.0F};
    glm::vec2 currentPointerPosition{0.0F};

private:
    glm::vec2 Local(glm::vec2 screenPoint) const;
};

}  // namespace game

#endif

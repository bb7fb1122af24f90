#ifndef GAME_PLAYER_VIRTUALJOYSTICK_H
#define GAME_PLAYER_VIRTUALJOYSTICK_H

#include <glm/vec2.hpp>

#include "engine/core/Event.h"
#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiBehaviour.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace game {

// The floating movement stick of the touch panel, on the area that catches its finger. A press
// brings the stick's base up under the finger and fades it in; dragging moves the knob up to 180
// units from the base's centre and sends the knob's offset over 90 (so from length 0 to 2); the
// release sends zero and fades the stick out, leaving the knob where it was.
class VirtualJoystick final : public engine::UiBehaviour,
                              public engine::IPointerDownHandler,
                              public engine::IDragHandler,
                              public engine::IPointerUpHandler,
                              public ITickable {
public:
    static constexpr float kClampRadius = 180.0F;
    static constexpr float kOutputDivisor = 90.0F;
    static constexpr float kFadeSeconds = 0.4F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Centres the knob on the base.
    void OnStart() override;

    void OnPointerDown(const engine::PointerEvent& event) override;
    void OnDrag(const engine::PointerEvent& event) override;
    void OnPointerUp(const engine::PointerEvent& event) override;
    // Advances the fade (the touch panel calls it).
    void Tick(float deltaTime) override;

    // The point limited to the clamp radius.
    static glm::vec2 ClampValuesToMagnitude(glm::vec2 position);
    float GetAlpha() const { return joystickAlpha; }

    engine::ComponentRef<engine::RectTransform> containerRect;
    engine::ComponentRef<engine::RectTransform> handleRect;
    engine::ComponentRef<engine::CanvasGroup> canvasGroup;
    engine::Event<glm::vec2> joystickOutputEvent;

private:
    ValueEvaluator evaluator_;
    float joystickAlpha = 0.0F;
};

}  // namespace game

#endif

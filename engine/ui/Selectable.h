#ifndef ENGINE_UI_SELECTABLE_H
#define ENGINE_UI_SELECTABLE_H

#include <string>

#include <glm/vec4.hpp>

#include "engine/scene/Fields.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiBehaviour.h"

namespace engine {

class Graphic;

// A control a player presses or drags: a button or a slider. `control` is its stable dotted name
// ("menu.new", "settings.music"), by which input scripts reach it. It shows its state by tinting its
// target graphic (the graphic on its own node when none is set): normal, selected (by keyboard or
// gamepad navigation), pressed, or disabled when it or a canvas group above it is not interactable.
// While disabled its content (the label and icons below it) takes the disabled colour as well, so a
// disabled button reads as one at a glance and not only by its face.
class Selectable : public UiBehaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    void DescribeFields(FieldVisitor& fields) override;
    void OnLateFrame(float dt) override;
    void OnDeactivate() override;

    // True when it is active, enabled, interactable and no canvas group above it says otherwise.
    bool IsInteractable() const;

    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;

    // Keyboard and gamepad: the submit button (a button presses itself) and a direction (a slider takes
    // left and right; true when the control used the direction itself).
    virtual void OnSubmit() {}
    virtual bool OnNavigate(NavigateDirection direction) {
        (void)direction;
        return false;
    }

    void SetSelected(bool selected) { selected_ = selected; }
    bool IsSelected() const { return selected_; }
    bool IsPressed() const { return pressed_; }
    // The tint for the current state.
    glm::vec4 StateColor() const;

    std::string control;
    bool interactable = true;
    ComponentRef<Graphic> targetGraphic;
    glm::vec4 normalColor{1.0F};
    glm::vec4 selectedColor{0.85F, 0.85F, 0.85F, 1.0F};
    glm::vec4 pressedColor{0.7F, 0.7F, 0.7F, 1.0F};
    glm::vec4 disabledColor{0.6F, 0.6F, 0.6F, 0.5F};

private:
    Graphic* Target() const;
    // Tints every graphic below the control but its own and the target.
    void TintContent(const Graphic* target, glm::vec4 tint) const;

    bool pressed_ = false;
    bool selected_ = false;
    bool contentDisabled_ = false;  // what the content was last tinted for
};

}  // namespace engine

#endif

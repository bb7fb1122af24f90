#ifndef ENGINE_UI_BUTTON_H
#define ENGINE_UI_BUTTON_H

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A control that runs `onClick` when clicked (pressed and released over it), submitted from the
// keyboard or gamepad while selected, or pressed by name from an input script.
class Button final : public Selectable, public IPointerClickHandler {
public:
    void OnPointerClick(const PointerEvent& event) override;
    void OnSubmit() override { Press(); }

    // Runs onClick when the button is interactable; false, doing nothing, when it is not.
    bool Press();

    Event<> onClick;
};

}  // namespace engine

#endif

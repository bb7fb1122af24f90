#ifndef ENGINE_UI_POINTERHANDLERS_H
#define ENGINE_UI_POINTERHANDLERS_H

#include "engine/ui/UiTypes.h"

namespace engine {

// What a component under a canvas may answer to. A press goes to the nearest component, from the
// topmost raycast target up through its ancestors, that takes presses; its drags and its release go
// to the ones found the same way at the press, and a click to the click taker found at the press when
// the release finds the same one.

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEvent& event) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

}  // namespace engine

#endif

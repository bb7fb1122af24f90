#ifndef ENGINE_UI_UIBEHAVIOUR_H
#define ENGINE_UI_UIBEHAVIOUR_H

#include <memory>

#include "engine/scene/Component.h"

namespace engine {

class Canvas;
class Node;
class UiSystem;

// The base of every interface component: it can tell whether it still exists (the interface keeps
// the components a pointer pressed until it is released, and the node may be destroyed meanwhile)
// and find its canvas and the interface system.
class UiBehaviour : public Component {
public:
    // Expires when the component is destroyed.
    std::weak_ptr<const int> Alive() const { return alive_; }

    // The nearest canvas at or above the node; nullptr outside any canvas.
    static Canvas* FindCanvas(const Node& node);
    Canvas* GetCanvas() const { return FindCanvas(GetNode()); }
    // The world's interface system; nullptr when the program has none (bare unit tests).
    UiSystem* GetUiSystem() const;
    // Tells the canvas that draws this component's node to make its draw list again.
    void MarkCanvasChanged() const;

private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
};

}  // namespace engine

#endif

/*
 * Links interface components to the nearest canvas above them and to the world's interface system.
 */
#include "engine/ui/UiBehaviour.h"

#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"

namespace engine {

Canvas* UiBehaviour::FindCanvas(const Node& node) {
    for (const Node* at = &node; at != nullptr; at = at->GetParent()) {
        if (Canvas* canvas = at->GetComponent<Canvas>()) {
            return canvas;
        }
    }
    return nullptr;
}

void UiBehaviour::MarkCanvasChanged() const {
    // Without a node there is no canvas to look for.
    if (HasNode()) {
        Canvas::MarkChangedAt(GetNode());
    }
}

UiSystem* UiBehaviour::GetUiSystem() const {
    return GetWorld().GetServices().ui;
}

}  // namespace engine

#ifndef ENGINE_UI_RECTMASK_H
#define ENGINE_UI_RECTMASK_H

#include "engine/scene/Component.h"
#include "engine/ui/Canvas.h"

namespace engine {

// Clips what is drawn below the node to the node's rectangle; touches outside it do not reach below.
class RectMask final : public Component {
public:
    void OnActivate() override { Canvas::MarkChangedAt(GetNode()); }
    void OnDeactivate() override { Canvas::MarkChangedAt(GetNode()); }
};

}  // namespace engine

#endif

#ifndef ENGINE_UI_RECTMASK_H
#define ENGINE_UI_RECTMASK_H

#include "engine/scene/Component.h"

namespace engine {

// Clips what is drawn below the node to the node's rectangle; touches outside it do not reach below.
class RectMask final : public Component {};

}  // namespace engine

#endif

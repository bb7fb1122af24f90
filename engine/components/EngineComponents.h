#ifndef ENGINE_COMPONENTS_ENGINECOMPONENTS_H
#define ENGINE_COMPONENTS_ENGINECOMPONENTS_H

namespace engine {

class ComponentRegistry;

// Registers every component type of the engine under its class name, so content can name them. The
// game registers its own types beside these and none of the engine's.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace engine

#endif

#ifndef GAME_CORE_COMPONENTTYPES_H
#define GAME_CORE_COMPONENTTYPES_H

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers every component type of the game under its class name; the engine registers its own
// (engine/components/EngineComponents.h).
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game

#endif

#ifndef GAME_CORE_COMPONENTTYPES_H
#define GAME_CORE_COMPONENTTYPES_H

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers every component type of the game under its class name; the engine registers its own
// (engine::RegisterEngineComponents), and the game none of them.
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game

#endif

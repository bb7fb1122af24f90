#ifndef GAME_CORE_COMPONENTTYPES_H
#define GAME_CORE_COMPONENTTYPES_H

namespace engine {
class ComponentRegistry;
}

namespace game {

// Registers every component type the game's content may name, under its class name.
void RegisterGameComponents(engine::ComponentRegistry& registry);

}  // namespace game

#endif

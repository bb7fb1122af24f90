#include "game/core/ComponentTypes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/components/EngineComponents.h"
#include "engine/content/ComponentRegistry.h"

namespace game {
namespace {

// The engine registers its own types and the game only its own: a game type registered under an
// engine name would quietly replace the engine's for every scene.
TEST(ComponentTypes, TheGameAndTheEngineEachRegisterOnlyTheirOwn) {
    engine::ComponentRegistry engineTypes;
    engine::RegisterEngineComponents(engineTypes);
    engine::ComponentRegistry gameTypes;
    RegisterGameComponents(gameTypes);

    for (const std::string& name : gameTypes.Names()) {
        EXPECT_FALSE(engineTypes.Contains(name)) << name << " is registered by both";
        EXPECT_NE(gameTypes.Create(name), nullptr) << name;
    }
    for (const std::string& name : engineTypes.Names()) {
        EXPECT_NE(engineTypes.Create(name), nullptr) << name;
    }
    for (const char* name : {"MeshRenderer", "RectTransform", "BoxCollider", "Animator", "NavAgent"}) {
        EXPECT_TRUE(engineTypes.Contains(name)) << name;
        EXPECT_FALSE(gameTypes.Contains(name)) << name;
    }
    for (const char* name : {"Game", "Player", "Tasks", "UI"}) {
        EXPECT_TRUE(gameTypes.Contains(name)) << name;
    }
}

}  // namespace
}  // namespace game

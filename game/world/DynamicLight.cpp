/*
 * Sets a light's intensity from the distance between its node's starting position and the current
 * player's camera root. OnStart subscribes to the game's player event and also takes a player who
 * already exists; both paths meet in Follow, which stores the target and asks for ticks. A null
 * player clears the target and ends the ticks.
 */
#include "game/world/DynamicLight.h"

#include <algorithm>

#include "engine/render/Light.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/world/ContentParts.h"

namespace game {

DynamicLight::DynamicLight() = default;

DynamicLight::~DynamicLight() {
    if (Game* game = Game::GetInstance()) {
        // The key comes from this, as in OnStart, so the removal finds that subscription. Its
        // callback captures this and must not outlive the component.
        game->OnPlayerInit.RemoveId(engine::CallbackId::Key(this));
    }
}

void DynamicLight::DescribeFields(engine::FieldVisitor& fields) {
    fields("_light", _light);
    fields("minLight", minLight);
    fields("maxLight", maxLight);
}

void DynamicLight::OnCreate() {
    RequirePart(*this, static_cast<bool>(_light), "DynamicLight", "_light");
}

void DynamicLight::OnStart() {
    position_ = GetNode().GetWorldPosition();
    Game* game = Game::GetInstance();
    if (game == nullptr) {
        return;
    }
    // Listening goes on after the first player too: each run makes a new one.
    game->OnPlayerInit.AddWithId(engine::CallbackId::Key(this),
                                 [this](Player* player) { OnPlayerInit(player); });
    if (game->GetPlayer() != nullptr) {
        Follow(game->GetPlayer());
    }
}

void DynamicLight::OnPlayerInit(Player* player) {
    if (player != nullptr) {
        Follow(player);
        return;
    }
    target_ = nullptr;
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

void DynamicLight::Follow(Player* player) {
    target_ = player->GetCameraRoot();
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
}

void DynamicLight::Tick(float deltaTime) {
    (void)deltaTime;
    if (target_ != nullptr) {
        // min then max, so that content with the bounds the wrong way round still gives a number.
        const float distance = glm::distance(position_, target_->GetWorldPosition());
        // With bounds 0 and 10, a distance of 4 gives 4 and 25 gives 10.
        _light->SetIntensity(std::min(std::max(distance, minLight), maxLight));
    }
}

}  // namespace game

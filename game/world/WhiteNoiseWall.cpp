/*
 * Turns the player's distance into a material value each frame. OnCreate insists on the renderer,
 * which lets OnStart use it unchecked; OnFrame then works out the amount and Write passes on only
 * changes.
 */
#include "game/world/WhiteNoiseWall.h"

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/rendering/FlashLimiter.h"
#include "game/rendering/Postprocessing.h"
#include "game/world/ContentParts.h"

namespace game {

WhiteNoiseWall::WhiteNoiseWall() = default;
WhiteNoiseWall::~WhiteNoiseWall() = default;

float WhiteNoiseWall::AmountForDistance(float distance) {
    // At 10 units: 5 / -10 + 1 = 0.5. At 0 units it gives 1.5, at 20 units -0.5.
    return (distance - 5.0F) / -10.0F + 1.0F;
}

void WhiteNoiseWall::DescribeFields(engine::FieldVisitor& fields) {
    fields("_renderer", _renderer);
}

void WhiteNoiseWall::OnCreate() {
    RequirePart(*this, static_cast<bool>(_renderer), "WhiteNoiseWall", "_renderer");
}

void WhiteNoiseWall::OnStart() {
    // Read once: distances are measured from where the wall stood at its start.
    position_ = GetNode().GetWorldPosition();
    material_ = _renderer->GetMaterial();
}

void WhiteNoiseWall::OnFrame(float dt) {
    (void)dt;
    // The game's current player: a new run's player replaces the one a wall took at its start.
    const Game* game = Game::GetInstance();
    const Player* player = game == nullptr ? nullptr : game->GetPlayer();
    if (player == nullptr || !player->GetNode().IsActiveInHierarchy()) {
        Write(0.0F);
        return;
    }
    Write(AmountForDistance(glm::distance(position_, player->GetPosition())));
}

void WhiteNoiseWall::Write(float amount) {
    // The flag lets the first write through even when it is 0, which amount_ already holds.
    if (written_ && amount == amount_) {
        return;
    }
    written_ = true;
    amount_ = amount;
    if (material_) {
        material_->SetFloat("_Amount", amount);
        material_->SetFloat("_GrainRate", FlashLimiter::FlickerRate(Postprocessing::kGrainRate));
    }
}

}  // namespace game

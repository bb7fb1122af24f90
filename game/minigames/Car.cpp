/*
 * Resets a pooled car, turns its picture and hands the car back to its game at a finish strip.
 * Link has to come before that contact, since an unlinked car ignores it.
 */
#include "game/minigames/Car.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/Node.h"
#include "game/minigames/CrossTheRoad.h"

namespace game {

void Car::OnCreate() {
    _transform = &GetNode();
}

void Car::Revoke() {
    engine::Node& node = GetNode();
    // A starting length only: LaunchCar sets 1, 2 or 3 afterwards.
    node.SetLocalScale({2.0F, 1.0F, 1.0F});
    node.SetLocalPosition(glm::vec3(0.0F));
    node.SetActive(true);
}

void Car::FaceLeft(bool left) {
    if (auto* sprite = GetNode().GetComponent<engine::SpriteRenderer>()) {
        sprite->flipX = left;
    }
}

void Car::OnTriggerEnter2D(const engine::ContactInfo& contact) {
    if (minigame_ != nullptr && contact.other != nullptr && contact.other->CompareTag(kFinishTag)) {
        minigame_->ReturnCar(*this);
    }
}

}  // namespace game

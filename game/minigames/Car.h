#ifndef GAME_MINIGAMES_CAR_H
#define GAME_MINIGAMES_CAR_H

#include "engine/scene/Component.h"

namespace engine {
class Node;
}

namespace game {

class CrossTheRoad;

// One car of Cross the road, taken from its game's pool: it rides its lane and goes back to the pool
// when it drives into a strip tagged "Finish" at the far end of the road.
class Car final : public engine::Component {
public:
    static constexpr const char* kFinishTag = "Finish";

    void OnCreate() override;
    void OnTriggerEnter2D(const engine::ContactInfo& contact) override;

    void Link(CrossTheRoad& minigame) { minigame_ = &minigame; }
    // Fresh from the pool: length 2, at the road's middle, active.
    void Revoke();
    // The picture faces the way the car drives.
    void FaceLeft(bool left);
    engine::Node& GetTransform() const { return *_transform; }

    engine::Node* _transform = nullptr;

private:
    CrossTheRoad* minigame_ = nullptr;
};

}  // namespace game

#endif

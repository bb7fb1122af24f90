#ifndef ENGINE_ANIMATION_CHAINIK_H
#define ENGINE_ANIMATION_CHAINIK_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"

namespace engine {

// Bends a chain of nodes, from `root` down to `tip` (a node below it), so that the tip reaches for
// `target`, by as much as `weight` says: 0 leaves the chain in the pose it had when it started, 1 puts
// the tip on the target (or as near as the chain's length allows). Each joint turns; no bone stretches.
// It runs after every frame's updates, and only on the chain's rotations.
class ChainIK final : public Component {
public:
    // Content fields: "root", "tip", "target" (node paths), "weight" (0 to 1, default 1),
    // "iterations" (10).
    void DescribeFields(FieldVisitor& fields) override;
    void OnStart() override;
    void OnLateFrame(float dt) override;

    float GetWeight() const { return weight_; }
    void SetWeight(float weight);
    // Solves now (as each frame does).
    void Solve();

    NodeRef root;
    NodeRef tip;
    NodeRef target;

private:
    bool TakeChain();

    float weight_ = 1.0F;
    int iterations_ = 10;
    std::vector<Node*> chain_;              // root first
    std::vector<glm::quat> restRotations_;  // local, as at the start
};

}  // namespace engine

#endif

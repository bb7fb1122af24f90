// The chain IK of a wire: the tip reaches the target by the weight, bones keep their lengths, a target
// out of reach straightens the chain toward it, and weight 0 is the starting pose.
#include "engine/animation/ChainIK.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine::test {
namespace {

// A wire of four joints one unit apart hanging along +x from the origin, and a target.
class ChainIKTest : public ::testing::Test {
protected:
    ChainIKTest() : base(world.CreateRoot("Wire")) {
        Node* parent = &base;
        for (int i = 1; i < 4; ++i) {
            Node& joint = world.CreateChild(*parent, "Joint" + std::to_string(i));
            joint.SetLocalPosition({1.0F, 0.0F, 0.0F});
            joints.push_back(&joint);
            parent = &joint;
        }
        goal = &world.CreateRoot("Socket");
        ik = &base.AddComponent<ChainIK>();
        ik->root.node = &base;
        ik->tip.node = joints.back();
        ik->target.node = goal;
        world.RunFrame(0);  // starts it: the pose it found is its rest pose
    }
    glm::vec3 Tip() const { return joints.back()->GetWorldPosition(); }

    World world;
    Node& base;
    std::vector<Node*> joints;
    Node* goal = nullptr;
    ChainIK* ik = nullptr;
};

TEST_F(ChainIKTest, AtFullWeightTheTipReachesTheTargetWithBonesKept) {
    goal->SetLocalPosition({1.0F, 1.5F, 0.5F});
    world.RunFrame(0);
    EXPECT_LT(glm::distance(Tip(), goal->GetWorldPosition()), 0.01F);
    glm::vec3 previous = base.GetWorldPosition();
    for (const Node* joint : joints) {
        EXPECT_NEAR(glm::distance(previous, joint->GetWorldPosition()), 1.0F, 1e-4F);
        previous = joint->GetWorldPosition();
    }
    EXPECT_EQ(base.GetWorldPosition(), glm::vec3(0.0F));
}

TEST_F(ChainIKTest, OutOfReachTheChainPointsStraightAtTheTarget) {
    goal->SetLocalPosition({0.0F, 10.0F, 0.0F});
    world.RunFrame(0);
    EXPECT_LT(glm::distance(Tip(), glm::vec3(0.0F, 3.0F, 0.0F)), 1e-3F);
}

TEST_F(ChainIKTest, TheWeightBlendsFromTheRestPose) {
    goal->SetLocalPosition({0.0F, 3.0F, 0.0F});
    ik->SetWeight(0.0F);
    world.RunFrame(0);
    EXPECT_LT(glm::distance(Tip(), glm::vec3(3.0F, 0.0F, 0.0F)), 1e-4F);
    ik->SetWeight(0.5F);
    world.RunFrame(0);
    const glm::vec3 half = Tip();
    EXPECT_GT(half.y, 0.5F);
    EXPECT_GT(glm::distance(half, goal->GetWorldPosition()), 0.5F);
    ik->SetWeight(1.0F);
    world.RunFrame(0);
    EXPECT_LT(glm::distance(Tip(), goal->GetWorldPosition()), 1e-3F);
    ik->SetWeight(0.0F);  // and back, with nothing left over from the frames before
    world.RunFrame(0);
    EXPECT_LT(glm::distance(Tip(), glm::vec3(3.0F, 0.0F, 0.0F)), 1e-4F);
}

}  // namespace
}  // namespace engine::test

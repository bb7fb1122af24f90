// A physics step with a kinematic body walking through trigger volumes, as the TV man's capsule walks
// through the doors' and the task zones' volumes every step of a chase, allocates nothing once it runs:
// neither the overlap test of each volume nor the reports of what stays inside.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/AllocationCounter.h"

namespace engine::test {
namespace {

// Walks its node along x by a fixed offset each physics step, to and fro.
class Walker final : public Component {
public:
    void OnPhysicsStep(float) override {
        const glm::vec3 at = GetNode().GetLocalPosition();
        if (at.x > 3.0F || at.x < -3.0F) {
            offset_ = -offset_;
        }
        GetNode().SetLocalPosition(at + glm::vec3(offset_, 0.0F, 0.0F));
    }

private:
    float offset_ = 0.085F;
};

struct MoverCase {
    const char* name;
    bool offsetCentre;  // a capsule standing on its feet, its centre above the node
};

void PrintTo(const MoverCase& c, std::ostream* out) {
    *out << c.name;
}

class SteadyStep : public PhysicsFixture, public ::testing::WithParamInterface<MoverCase> {};

TEST_P(SteadyStep, AKinematicBodyWalkingThroughTriggerVolumesAllocatesNothing) {
    ASSERT_TRUE(AllocationCounter::IsAvailable()) << AllocationCounter::Method();
    AddFloor();
    // A wide volume it never leaves and two narrow ones it walks in and out of.
    AddBox("Zone", {0.0F, 1.0F, 0.0F}, {10.0F, 2.0F, 3.0F}, "Default", true);
    AddBox("DoorA", {-1.5F, 1.0F, 0.0F}, {1.0F, 2.0F, 2.0F}, "Default", true);
    AddBox("DoorB", {1.5F, 1.0F, 0.0F}, {1.0F, 2.0F, 2.0F}, "Default", true);
    Node& mover = AddNode("Monster", {0.0F, 0.0F, 0.0F}, "Default", "Monster");
    auto& capsule = mover.AddComponent<CapsuleCollider>();
    capsule.SetRadius(0.35F);
    capsule.SetHeight(2.3F);
    if (GetParam().offsetCentre) {
        capsule.SetCenter({0.0F, 1.15F, 0.0F});
    }
    mover.AddComponent<RigidBody>().SetKinematic(true);
    mover.AddComponent<Walker>();
    RunSteps(200);  // long enough to have walked in and out of everything

    AllocationCounter counter;
    counter.RecordCallSites(4);
    counter.Start();
    RunSteps(300);
    const std::size_t allocations = counter.Stop();
    EXPECT_EQ(allocations, 0U) << counter.DescribeCallSites();
}

INSTANTIATE_TEST_SUITE_P(Movers, SteadyStep,
                         ::testing::Values(MoverCase{"CapsuleOnItsFeet", true},
                                           MoverCase{"CentredCapsule", false}),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace engine::test

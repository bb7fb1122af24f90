/*
 * Writes a small scene file into a temporary directory, loads it through the content loader and
 * checks that the physics components behave as their JSON fields say. Raycasts test the static
 * shapes, a run of the simulation tests the body, and Move tests the character. Component types
 * have to be registered and the loader set as scene source before the scene is loaded.
 */
#include <fstream>

#include "engine/content/ContentLoader.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"
#include "tests/support/TestSupport.h"

namespace engine::test {
namespace {

// The level as content writes it: sizes, centres, trigger flags and layers from the scene file.
constexpr const char* kLevel = R"({"nodes": [
  {"name": "Floor", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
  {"name": "Zone", "tag": "TaskZone", "layer": "Interactable", "position": [0, 1, 5],
   "components": [{"type": "BoxCollider", "size": [2, 2, 2], "center": [0, 0.5, 0], "isTrigger": true}]},
  {"name": "Crate", "layer": "Items", "position": [3, 2, 0],
   "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]},
                  {"type": "RigidBody", "mass": 2, "drag": 0.1, "angularDrag": 0.1, "useGravity": true,
                   "isKinematic": false, "constraints": 80}]},
  {"name": "Ramp", "position": [-5, 0, 0],
   "components": [{"type": "MeshCollider", "vertices": [[0, 0, 0], [0, 0, 2], [2, 1, 0]], "triangles": [0, 1, 2]}]},
  {"name": "Post", "position": [5, 0, 5],
   "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 3, "center": [0, 1.5, 0]},
                  {"type": "SphereCollider", "radius": 0.3, "center": [0, 3.2, 0]}]},
  {"name": "Player", "tag": "Player", "layer": "Player", "position": [0, 0, -5],
   "components": [{"type": "CharacterCapsule", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0],
                   "stepOffset": 0.25, "slopeLimit": 40, "skinWidth": 0.03, "collisionLayers": ["Default"]}]}
]})";

class PhysicsContentTest : public PhysicsFixture {};

TEST_F(PhysicsContentTest, CollidersAndBodiesComeFromTheSceneFile) {
    TempDir content;
    std::filesystem::create_directories(content.Path() / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the loader reads it.
    std::ofstream(content.Path() / "scenes" / "Level.json") << kLevel;
    ComponentRegistry registry;
    // The registered name has to match the "type" string in the scene file.
    registry.Register<BoxCollider>("BoxCollider");
    registry.Register<SphereCollider>("SphereCollider");
    registry.Register<CapsuleCollider>("CapsuleCollider");
    registry.Register<MeshCollider>("MeshCollider");
    registry.Register<RigidBody>("RigidBody");
    registry.Register<CharacterCapsule>("CharacterCapsule");
    ContentLoader loader(content.Path(), registry);
    world.SetSceneSource(&loader);
    world.LoadSceneAdditive("Level");

    // The zone's centre lifts it to 0.5 .. 2.5; it is a trigger on "Interactable".
    const LayerMask interactable = LayerMask::FromNames(world, {"Interactable"});
    const glm::vec3 forward(0.0F, 0.0F, 1.0F);
    // Passes at 2.3, which the box reaches only with its centre offset. The near face is at z = 5
    // - 1 = 4.
    auto hit = physics.Raycast({0.0F, 2.3F, 0.0F}, forward, 10.0F, interactable, QueryTriggers::Collide);
    ASSERT_TRUE(hit.has_value());
    EXPECT_TRUE(hit->node->CompareTag("TaskZone"));
    EXPECT_TRUE(hit->collider->IsTrigger());
    EXPECT_NEAR(hit->distance, 4.0F, 1.0e-3F);
    // At 0.2 the ray goes under the lifted zone; without the offset the box would start at 0 and
    // be hit.
    EXPECT_FALSE(physics.Raycast({0.0F, 0.2F, 0.0F}, forward, 10.0F, interactable, QueryTriggers::Collide));
    EXPECT_FALSE(physics.Raycast({0.0F, 2.3F, 0.0F}, forward, 10.0F, interactable, QueryTriggers::Ignore));

    // The post: a capsule with a sphere on top.
    hit = physics.Raycast({5.0F, 10.0F, 5.0F}, {0.0F, -1.0F, 0.0F}, 20.0F, LayerMask::All(),
                          QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    // The sphere's top is 3.2 + 0.3 = 3.5, above the capsule's at 1.5 + 1.5 = 3, so the ray meets
    // the sphere first.
    EXPECT_NEAR(hit->point.y, 3.5F, 1.0e-3F);
    EXPECT_NE(dynamic_cast<SphereCollider*>(hit->collider), nullptr);

    // The ramp's one triangle rises to 1 at x = -3.
    hit = physics.Raycast({-3.5F, 5.0F, 0.2F}, {0.0F, -1.0F, 0.0F}, 20.0F, LayerMask::All(),
                          QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->node->GetName(), "Ramp");
    // It climbs 1 over 2 units from x = -5, so 1.5 along it is at 0.75. At that point the triangle
    // is 0.5 wide in z, which takes in the ray's 0.2.
    EXPECT_NEAR(hit->point.y, 0.75F, 1.0e-3F);

    // The crate falls onto the floor and stays upright.
    RunSteps(120);
    Node& crate = *world.FindPath("Crate");
    // Half the crate's height of 0.5, so it lies flat on the floor.
    EXPECT_NEAR(crate.GetWorldPosition().y, 0.25F, 0.02F);
    EXPECT_EQ(crate.GetComponent<RigidBody>()->GetConstraints(), 80);

    // The player walks through what is not on its collision layers (the crate is on "Items").
    auto& capsule = *world.FindPath("Player")->GetComponent<CharacterCapsule>();
    // Asks for 4 units downwards in all, far more than the gap, so the floor is what stops it.
    for (int i = 0; i < 100; ++i) {
        capsule.Move({0.0F, -0.04F, 0.0F}, kStep);
    }
    EXPECT_TRUE(capsule.IsGrounded());
    // The capsule comes to rest its skin width above the floor, so 0.03 shows that the value from
    // the file is in use.
    EXPECT_NEAR(capsule.GetNode().GetWorldPosition().y, 0.03F, 0.005F);
}

}  // namespace
}  // namespace engine::test

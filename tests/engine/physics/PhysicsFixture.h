/*
 * Shared scaffolding for the physics tests: a world wired to a physics simulation, helpers that
 * build nodes with colliders and bodies, and a component that turns physics callbacks into lines
 * of text. The helpers create root nodes in the fixture's world and return references to most of
 * what they add. A test sets its scene with them, calls RunSteps, then reads node poses, queries
 * or the log. The constructor wires the physics into the world before a helper can create a node.
 */
#ifndef TESTS_ENGINE_PHYSICS_PHYSICSFIXTURE_H
#define TESTS_ENGINE_PHYSICS_PHYSICSFIXTURE_H

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/World.h"

namespace engine::test {

// Seconds in one physics step, so RunSteps(50) covers one simulated second.
constexpr float kStep = 0.02F;

// Writes what a node hears from the physics into a shared log: "<node> enter <other>".
class Recorder final : public Component {
public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnTriggerEnter(const ContactInfo& contact) override { Write("enter", contact); }
    void OnTriggerStay(const ContactInfo& contact) override { Write("stay", contact); }
    void OnTriggerExit(const ContactInfo& contact) override { Write("exit", contact); }
    void OnContactBegin(const ContactInfo& contact) override { Write("contact", contact); }

private:
    // An event heard by both nodes gives two lines with the names swapped, since contact.other is
    // the opposite side.
    void Write(const char* what, const ContactInfo& contact) {
        log_.push_back(GetNode().GetName() + " " + what + " " + contact.other->GetName());
    }
    // Held by reference: the vector must still exist whenever a callback runs. Recorders that
    // share one interleave their lines in call order.
    std::vector<std::string>& log_;
};

// The size is the full edge length, not the half extent: 0.5 puts the faces 0.25 from the centre.
inline BoxCollider& AddBoxTo(Node& node, const glm::vec3& size, bool trigger = false) {
    auto box = std::make_unique<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(trigger);
    return static_cast<BoxCollider&>(node.AddComponent(std::move(box)));
}

// A world with its physics, as the program sets them up; the world goes first.
class PhysicsFixture : public ::testing::Test {
protected:
    PhysicsFixture() {
        world.GetServices().physics = &physics;
        world.AddSimulation(physics);
        // With these times one RunFrame(1) carries out one physics step, which RunSteps relies on.
        world.SetFrameTimes({kStep, kStep, kStep, 0.0, 0.0, 0});
    }

    Node& AddNode(std::string name, const glm::vec3& position, std::string_view layer = "Default",
                  std::string tag = "Untagged") {
        Node& node = world.CreateRoot(std::move(name));
        // The node is a root, so its local position is also its world position.
        node.SetLocalPosition(position);
        node.SetLayer(world.LayerIndex(layer));
        node.SetTag(std::move(tag));
        return node;
    }

    BoxCollider& AddBox(std::string name, const glm::vec3& position, const glm::vec3& size,
                        std::string_view layer = "Default", bool trigger = false,
                        std::string tag = "Untagged") {
        Node& node = AddNode(std::move(name), position, layer, std::move(tag));
        return AddBoxTo(node, size, trigger);
    }

    // The ground: its top face at height 0.
    void AddFloor() { AddBox("Floor", {0.0F, -0.5F, 0.0F}, {60.0F, 1.0F, 60.0F}); }

    // A dynamic box of that size.
    RigidBody& AddCrate(std::string name, const glm::vec3& position,
                        const glm::vec3& size = glm::vec3(0.5F)) {
        Node& node = AddNode(std::move(name), position);
        AddBoxTo(node, size);
        return node.AddComponent<RigidBody>();
    }

    CharacterCapsule& AddCapsule(const glm::vec3& foot, std::string tag = "Player",
                                 std::string_view layer = "Default") {
        Node& node = AddNode("Player", foot, layer, std::move(tag));
        return node.AddComponent<CharacterCapsule>();
    }

    void RunSteps(int count) {
        for (int i = 0; i < count; ++i) {
            world.RunFrame(1);
        }
    }

    // Members are destroyed in reverse order, so the physics outlives the world, whose services
    // still point to it.
    PhysicsWorld physics;
    World world;
};

}  // namespace engine::test

#endif

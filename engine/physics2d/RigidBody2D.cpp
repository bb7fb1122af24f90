/*
 * Keeps a body's settings and passes its motion on to the PhysicsWorld2D it has joined. The
 * settings live in this component, while velocities live only in the world, so without one they
 * read as zero. Nothing here assigns world_: the world is a friend and is asked to join or leave,
 * and the pointer doubles as the test for membership.
 */
#include "engine/physics2d/RigidBody2D.h"

#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/scene/Fields.h"

namespace engine {

// A body destroyed while still joined has to leave first, or the world would be left with a dead
// body.
RigidBody2D::~RigidBody2D() {
    if (world_ != nullptr) {
        world_->Leave(*this);
    }
}

void RigidBody2D::DescribeFields(FieldVisitor& fields) {
    fields("bodyType", bodyType_);
    fields("mass", mass_);
    fields("linearDrag", linearDrag_);
    fields("angularDrag", angularDrag_);
    fields("gravityScale", gravityScale_);
    fields("fixedRotation", fixedRotation_);
    fields("simulated", simulated_);
}

void RigidBody2D::OnActivate() {
    PhysicsWorld2D* world = PhysicsWorld2D::Above(GetNode());
    if (world != nullptr && world->IsRunning()) {
        world->Join(*this);
    }
}

void RigidBody2D::OnDeactivate() {
    if (world_ != nullptr) {
        world_->Leave(*this);
    }
}

// The match is exact and case-sensitive: "static" or a misspelt name gives Dynamic.
RigidBody2D::Type RigidBody2D::GetType() const {
    if (bodyType_ == "Kinematic") {
        return Type::Kinematic;
    }
    return bodyType_ == "Static" ? Type::Static : Type::Dynamic;
}

void RigidBody2D::SetMass(float mass) {
    // Store before notifying: BodyChanged is handed only the body, so the new value must already
    // be in it.
    mass_ = mass;
    if (world_ != nullptr) {
        world_->BodyChanged(*this);
    }
}

void RigidBody2D::SetLinearDrag(float drag) {
    linearDrag_ = drag;
    if (world_ != nullptr) {
        world_->BodyChanged(*this);
    }
}

void RigidBody2D::SetGravityScale(float scale) {
    gravityScale_ = scale;
    if (world_ != nullptr) {
        world_->BodyChanged(*this);
    }
}

void RigidBody2D::SetSimulated(bool simulated) {
    simulated_ = simulated;
    if (world_ != nullptr) {
        world_->BodyChanged(*this);
    }
}

glm::vec2 RigidBody2D::GetVelocity() const {
    return world_ != nullptr ? world_->GetVelocity(*this) : glm::vec2(0.0F);
}

void RigidBody2D::SetVelocity(const glm::vec2& velocity) {
    if (world_ != nullptr) {
        world_->SetVelocity(*this, velocity);
    }
}

float RigidBody2D::GetAngularVelocity() const {
    return world_ != nullptr ? world_->GetAngularVelocity(*this) : 0.0F;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    if (world_ != nullptr) {
        world_->SetAngularVelocity(*this, degreesPerSecond);
    }
}

void RigidBody2D::AddForce(const glm::vec2& force, ForceMode2D mode) {
    if (world_ != nullptr) {
        world_->AddForce(*this, force, mode);
    }
}

}  // namespace engine

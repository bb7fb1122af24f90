/*
 * Keeps a rigid body's settings and passes them, with its velocities, forces and moves, to the
 * Bullet body that the physics world holds for it. Setters store the value first and then have the
 * world refresh the body, so settings made before joining are not lost. Calls that change motion
 * go straight to Bullet through entry_ and are dropped when it is null or not dynamic. Poses go
 * through the node instead, and the world is then told to teleport the body.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>

#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"

namespace engine {
namespace {

// Bullet takes a mass of 0 to mean a body that cannot move, so SetMass keeps the mass above it.
constexpr float kMinMass = 0.0001F;

// The body's inertia in world axes (zero about axes it cannot turn about).
btMatrix3x3 InertiaTensorWorld(const btRigidBody& rigid) {
    const btVector3& inverse = rigid.getInvInertiaDiagLocal();
    // Bullet stores 0 for an axis that cannot turn, so 0 is kept rather than divided by: an
    // inverse of (0.5, 0, 0.25) gives an inertia of (2, 0, 4).
    const auto invert = [](btScalar value) { return value != 0.0F ? 1.0F / value : 0.0F; };
    const btMatrix3x3& basis = rigid.getWorldTransform().getBasis();
    // scaled() multiplies the columns, so the product turns a world vector into the body's axes,
    // weights it there and turns it back.
    return basis.scaled(btVector3(invert(inverse.x()), invert(inverse.y()), invert(inverse.z()))) *
           basis.transpose();
}

}  // namespace

RigidBody::RigidBody() : token_(std::make_shared<PhysicsToken>()) {}

RigidBody::~RigidBody() {
    token_->alive = false;
}

void RigidBody::DescribeFields(FieldVisitor& fields) {
    fields("mass", mass_);
    fields("drag", drag_);
    fields("angularDrag", angularDrag_);
    fields("useGravity", useGravity_);
    fields("isKinematic", isKinematic_);
    fields("constraints", constraints_);
}

void RigidBody::OnActivate() {
    GetWorld().GetPhysics().AttachBody(*this);
}

void RigidBody::OnDeactivate() {
    if (entry_ != nullptr) {
        GetWorld().GetPhysics().DetachBody(*this);
    }
}

void RigidBody::Apply() {
    if (entry_ != nullptr) {
        GetWorld().GetPhysics().RefreshBody(*this);
    }
}

void RigidBody::SetMass(float mass) {
    mass_ = std::max(mass, kMinMass);
    Apply();
}

void RigidBody::SetDrag(float drag) {
    drag_ = std::max(drag, 0.0F);
    Apply();
}

void RigidBody::SetAngularDrag(float drag) {
    angularDrag_ = std::max(drag, 0.0F);
    Apply();
}

void RigidBody::SetUseGravity(bool use) {
    useGravity_ = use;
    Apply();
}

void RigidBody::SetKinematic(bool kinematic) {
    if (kinematic == isKinematic_) {
        return;
    }
    isKinematic_ = kinematic;
    Apply();
}

void RigidBody::SetConstraints(int constraints) {
    constraints_ = constraints;
    Apply();
}

glm::vec3 RigidBody::GetVelocity() const {
    return entry_ != nullptr ? ToGlm(entry_->AsBody()->getLinearVelocity()) : glm::vec3(0.0F);
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (entry_ != nullptr && entry_->dynamic) {
        entry_->AsBody()->setLinearVelocity(ToBullet(velocity));
        entry_->AsBody()->activate(true);
    }
}

glm::vec3 RigidBody::GetAngularVelocity() const {
    return entry_ != nullptr ? ToGlm(entry_->AsBody()->getAngularVelocity()) : glm::vec3(0.0F);
}

void RigidBody::SetAngularVelocity(const glm::vec3& velocity) {
    if (entry_ != nullptr && entry_->dynamic) {
        btRigidBody& rigid = *entry_->AsBody();
        // Bullet stores this velocity as given, so axes whose angular factor is 0 have to be
        // cleared here.
        rigid.setAngularVelocity(ToBullet(velocity) * rigid.getAngularFactor());
        rigid.activate(true);
    }
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (entry_ == nullptr || !entry_->dynamic) {
        return;
    }
    btRigidBody& rigid = *entry_->AsBody();
    const btVector3 value = ToBullet(force);
    const btScalar mass = rigid.getMass();
    switch (mode) {
        case ForceMode::Force:
            rigid.applyCentralForce(value);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by the mass later, so multiplying here cancels it: 3 on a mass of 2
            // becomes a force of 6, which accelerates the body by 3.
            rigid.applyCentralForce(value * mass);
            break;
        case ForceMode::Impulse:
            rigid.applyCentralImpulse(value);
            break;
        case ForceMode::VelocityChange:
            rigid.applyCentralImpulse(value * mass);
            break;
    }
    rigid.activate(true);
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (entry_ == nullptr || !entry_->dynamic) {
        return;
    }
    btRigidBody& rigid = *entry_->AsBody();
    const btVector3 value = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force:
            rigid.applyTorque(value);
            break;
        case ForceMode::Impulse:
            rigid.applyTorqueImpulse(value);
            break;
        case ForceMode::Acceleration:
            // Bullet multiplies a torque by the inverse inertia, so weighting it by the inertia
            // first leaves the acceleration asked for.
            rigid.applyTorque(InertiaTensorWorld(rigid) * value);
            break;
        case ForceMode::VelocityChange:
            rigid.setAngularVelocity(rigid.getAngularVelocity() + value * rigid.getAngularFactor());
            break;
    }
    rigid.activate(true);
}

glm::vec3 RigidBody::GetPosition() const {
    return GetNode().GetWorldPosition();
}

glm::quat RigidBody::GetRotation() const {
    return GetNode().GetWorldRotation();
}

void RigidBody::SetPosition(const glm::vec3& position) {
    // The node must move first: TeleportBody is handed only this component, not the new pose.
    GetNode().SetWorldPosition(position);
    if (entry_ != nullptr) {
        GetWorld().GetPhysics().TeleportBody(*this);
    }
}

void RigidBody::SetRotation(const glm::quat& rotation) {
    GetNode().SetWorldRotation(rotation);
    if (entry_ != nullptr) {
        GetWorld().GetPhysics().TeleportBody(*this);
    }
}

bool RigidBody::IsSleeping() const {
    return entry_ != nullptr && entry_->dynamic && entry_->AsBody()->getActivationState() == ISLAND_SLEEPING;
}

void RigidBody::WakeUp() {
    if (entry_ != nullptr && entry_->dynamic) {
        entry_->AsBody()->activate(true);
    }
}

}  // namespace engine

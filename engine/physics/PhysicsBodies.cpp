// Rigid bodies in the physics world: their compound shapes, settings and poses, and the colliders
// riding on them.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace engine {
namespace {

using Kind = PhysicsEntry::Kind;

// Bullet takes a mass of 0 as static, so a simulated body is given at least this much.
constexpr float kMinMass = 0.0001F;

}  // namespace

// Builds one child per collider, or an empty shape when there are none, and replaces the entry's
// old shape. The compound holds only raw pointers to its children, so entry.children has to keep
// them alive as long as the compound is in use.
void PhysicsWorld::Impl::BuildBodyShape(PhysicsEntry& entry, const glm::vec3& scale) {
    std::vector<BuiltShape> children;
    BuiltShape shape;
    if (entry.colliders.empty()) {
        shape.shape = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(entry.colliders.size()));
        for (Collider* collider : entry.colliders) {
            BuiltShape child = BuildShape(collider->GetShape(), scale);
            // Children need no rotation, because the colliders sit on the body's own node. The
            // centre is scaled per axis: (0, 1, 0) under a scale of 2 lands at (0, 2, 0).
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), ToBullet(collider->GetCenter() * scale)),
                child.shape.get());
            children.push_back(std::move(child));
        }
        shape.shape = std::move(compound);
    }
    // The object is pointed at the new shape before the assignments below free the old one.
    entry.object->setCollisionShape(shape.shape.get());
    entry.shape = std::move(shape);
    entry.children = std::move(children);
    entry.builtScale = scale;
    entry.reshape = false;
}

// Creates the body's entry and folds the node's active colliders into it. The order matters: the
// shape must exist before ApplyBodySettings derives inertia and sweep sizes from it, and the pose
// must be set before the world inertia is computed.
void PhysicsWorld::Impl::AddBody(RigidBody& body) {
    Node& node = body.GetNode();
    PhysicsEntry& entry = NewEntry(Kind::Body, node);
    entry.owner = &node;
    entry.body = &body;
    entry.token = body.token_;
    for (const auto& component : node.GetComponents()) {
        auto* collider = dynamic_cast<Collider*>(component.get());
        if (collider == nullptr || !JoinsBody(*collider) || !collider->IsActiveAndEnabled()) {
            continue;
        }
        // A collider that was attached before the body has an entry of its own, which must go or
        // the collider would be in the world twice.
        if (collider->entry_ != nullptr) {
            RemoveEntry(*collider->entry_);
        }
        entry.colliders.push_back(collider);
        entry.colliderTokens.push_back(collider->token_);
    }
    entry.synced = node.GetLocalToWorld();
    const Pose pose = Decompose(entry.synced);
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, nullptr);
    entry.object = std::make_unique<btRigidBody>(info);
    BuildBodyShape(entry, pose.scale);
    auto* rigid = static_cast<btRigidBody*>(entry.object.get());
    rigid->setUserPointer(&entry);
    rigid->setFriction(kFriction);
    // A node matrix with infinities or NaNs would spread through the simulation, so such a body
    // starts at the identity pose.
    const btTransform place =
        IsFinite(entry.synced) ? MakeTransform(pose.position, pose.rotation) : btTransform::getIdentity();
    rigid->setWorldTransform(place);
    rigid->setInterpolationWorldTransform(place);
    ApplyBodySettings(entry);
    for (Collider* collider : entry.colliders) {
        collider->entry_ = &entry;
    }
    body.entry_ = &entry;
    AdoptRiders(node);
}

// Walks the subtree without recursion, collects the entries that stand apart from bodies and
// characters, and gives each its new owner now that this body exists.
void PhysicsWorld::Impl::AdoptRiders(const Node& bodyNode) {
    // The colliders of the body's own subtree, not every entry: a load that adds many bodies stays
    // linear in what it adds.
    std::vector<PhysicsEntry*> riders;
    std::vector<const Node*> open{&bodyNode};
    while (!open.empty()) {
        const Node* node = open.back();
        open.pop_back();
        for (const auto& component : node->GetComponents()) {
            const auto* collider = dynamic_cast<const Collider*>(component.get());
            PhysicsEntry* entry = collider != nullptr ? collider->entry_ : nullptr;
            if (entry != nullptr && entry->kind != Kind::Body && entry->kind != Kind::Character) {
                riders.push_back(entry);
            }
        }
        for (std::size_t i = 0; i < node->GetChildCount(); ++i) {
            open.push_back(&node->GetChild(i));
        }
    }
    // Sorting by id makes the order of re-adding independent of how the tree was walked.
    std::sort(riders.begin(), riders.end(),
              [](const PhysicsEntry* a, const PhysicsEntry* b) { return a->id < b->id; });
    for (PhysicsEntry* entry : riders) {
        const Node* owner = FindOwner(*entry->node);
        if (owner != entry->owner) {
            const bool wasInWorld = entry->inWorld;
            // Bullet consults the pair filter when an overlap begins, and NeedsPair compares
            // owners. Leaving and re-entering the world makes it decide again with the new owner.
            RemoveFromWorld(*entry);
            entry->owner = owner;
            ApplySingleFlags(*entry);
            if (wasInWorld) {
                AddToWorld(*entry);
            }
        }
    }
}

void PhysicsWorld::Impl::ApplyGravity(PhysicsEntry& entry) {
    btRigidBody& rigid = *entry.AsBody();
    if (entry.body->useGravity_) {
        // Bullet overwrites a body's gravity when it is added to the world unless this flag is
        // set, so the flag and the gravity vector have to change together.
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(world.getGravity());
    } else {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0.0F, 0.0F, 0.0F));
    }
}

// Bullet multiplies velocity by (1 - damping)^step each step. Solving for a factor of 1 / (1 +
// drag × step) gives this formula: drag 1 at a step of 0.02 gives 1 - 1.02^-50, about 0.63, and
// each step then divides the velocity by 1.02. Negative drag counts as 0.
float PhysicsWorld::Impl::DampingOf(float drag) const {
    const float perStep = 1.0F + std::max(drag, 0.0F) * stepTime;
    return std::clamp(1.0F - std::pow(perStep, -1.0F / stepTime), 0.0F, 1.0F);
}

void PhysicsWorld::Impl::ApplyDamping(PhysicsEntry& entry) const {
    entry.AsBody()->setDamping(DampingOf(entry.body->drag_), DampingOf(entry.body->angularDrag_));
}

void PhysicsWorld::Impl::ApplyConstraints(PhysicsEntry& entry) const {
    const int bits = entry.body->constraints_;
    // Bullet scales motion on each axis by these factors, so a set bit gives 0 and locks the axis.
    const auto free = [bits](int bit) { return (bits & bit) != 0 ? 0.0F : 1.0F; };
    btRigidBody& rigid = *entry.AsBody();
    rigid.setLinearFactor(btVector3(free(RigidBody::kFreezePositionX), free(RigidBody::kFreezePositionY),
                                    free(RigidBody::kFreezePositionZ)));
    rigid.setAngularFactor(btVector3(free(RigidBody::kFreezeRotationX), free(RigidBody::kFreezeRotationY),
                                     free(RigidBody::kFreezeRotationZ)));
}

void PhysicsWorld::Impl::ApplyBodySettings(PhysicsEntry& entry) {
    RigidBody& body = *entry.body;
    btRigidBody& rigid = *entry.AsBody();
    const btVector3 zero(0.0F, 0.0F, 0.0F);
    if (body.isKinematic_) {
        // A zero mass makes Bullet mark the body static, so the flags are corrected after this
        // call, not before.
        rigid.setMassProps(0.0F, zero);
        rigid.setCollisionFlags((rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setLinearVelocity(zero);
        rigid.setAngularVelocity(zero);
        // Kinematic bodies must not fall asleep, or Bullet would stop following their movement.
        // Only the forced call can leave this state again, which is why the other branch forces
        // ACTIVE_TAG too.
        rigid.forceActivationState(DISABLE_DEACTIVATION);
        entry.dynamic = false;
    } else {
        rigid.setCollisionFlags(rigid.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        const float mass = std::max(body.mass_, kMinMass);
        btVector3 inertia = zero;
        rigid.getCollisionShape()->calculateLocalInertia(mass, inertia);
        rigid.setMassProps(mass, inertia);
        rigid.forceActivationState(ACTIVE_TAG);
        rigid.activate(true);
        entry.dynamic = true;
        btVector3 low;
        btVector3 high;
        rigid.getCollisionShape()->getAabb(btTransform::getIdentity(), low, high);
        const btVector3 half = (high - low) * 0.5F;
        // Half extents of 0.5, 0.1 and 0.5 give a threshold of 0.1 and a swept sphere of radius
        // 0.05: a step that moves the body farther than 0.1 is swept. Bullet reads a threshold of
        // 0 as no sweeping, hence the lower bound.
        const float smallest = std::max(std::min({half.x(), half.y(), half.z()}), kMinExtent);
        // Small thrown things would pass through thin walls within one step without this.
        rigid.setCcdMotionThreshold(smallest);
        rigid.setCcdSweptSphereRadius(smallest * 0.5F);
    }
    // setMassProps changes only the local inertia; this turns it into world axes using the current
    // rotation.
    rigid.updateInertiaTensor();
    ApplyDamping(entry);
    ApplyConstraints(entry);
}

void PhysicsWorld::Impl::RebuildBody(PhysicsEntry& entry) {
    const bool wasInWorld = entry.inWorld;
    // Bullet's cached pairs and bounds belong to the old shape, so the body leaves the world while
    // it is replaced.
    RemoveFromWorld(entry);
    ReshapeBody(entry, Decompose(entry.node->GetLocalToWorld()).scale);
    if (wasInWorld) {
        AddToWorld(entry);
    }
}

void PhysicsWorld::Impl::ReshapeBody(PhysicsEntry& entry, const glm::vec3& scale) {
    btRigidBody& rigid = *entry.AsBody();
    const btVector3 velocity = rigid.getLinearVelocity();
    const btVector3 spin = rigid.getAngularVelocity();
    BuildBodyShape(entry, scale);
    ApplyBodySettings(entry);
    // A kinematic body stays at the zero velocity that ApplyBodySettings gave it.
    if (entry.dynamic) {
        rigid.setLinearVelocity(velocity);
        rigid.setAngularVelocity(spin);
    }
}

void PhysicsWorld::Impl::PlaceBody(PhysicsEntry& entry, const Pose& pose) {
    btRigidBody& rigid = *entry.AsBody();
    const btTransform place = MakeTransform(pose.position, pose.rotation);
    rigid.setWorldTransform(place);
    // A simulated body gets both transforms, so the jump is not taken for motion, and is woken in
    // case it slept. A kinematic one keeps its old interpolation transform, because Bullet derives
    // its velocity from the difference between the two.
    if (entry.dynamic) {
        rigid.setInterpolationWorldTransform(place);
        rigid.activate(true);
    }
    if (entry.inWorld) {
        // Queries made before the next step then find the body at its new place.
        world.updateSingleAabb(&rigid);
    }
}

void PhysicsWorld::AttachBody(RigidBody& body) {
    if (body.entry_ != nullptr) {
        return;
    }
    body.token_->node = &body.GetNode();
    impl_->AddBody(body);
}

void PhysicsWorld::DetachBody(RigidBody& body) {
    PhysicsEntry* entry = body.entry_;
    if (entry == nullptr) {
        return;
    }
    // Copied first, because the entry must not be read after RemoveEntry. Colliders that are still
    // active then go back in without the body.
    const std::vector<Collider*> colliders = entry->colliders;
    impl_->RemoveEntry(*entry);
    for (Collider* collider : colliders) {
        if (collider->IsActiveAndEnabled()) {
            AttachCollider(*collider);
        }
    }
}

void PhysicsWorld::RefreshBody(RigidBody& body) {
    if (body.entry_ == nullptr) {
        return;
    }
    PhysicsEntry& entry = *body.entry_;
    btRigidBody& rigid = *entry.AsBody();
    const bool wasDynamic = entry.dynamic;
    const bool wasInWorld = entry.inWorld;
    // NeedsPair reads the dynamic flag, so pairs have to be formed afresh after a change of kind.
    impl_->RemoveFromWorld(entry);
    // True only when the kind changes: a dynamic body now marked kinematic compares true with
    // false. Otherwise pose is kept, and so is a simulated body's velocity.
    if (wasDynamic != !body.isKinematic_) {
        // A change of kind starts from the node's pose, at rest.
        entry.synced = entry.node->GetLocalToWorld();
        const Pose pose = Decompose(entry.synced);
        const btTransform place = MakeTransform(pose.position, pose.rotation);
        rigid.setWorldTransform(place);
        rigid.setInterpolationWorldTransform(place);
        rigid.setLinearVelocity(btVector3(0.0F, 0.0F, 0.0F));
        rigid.setAngularVelocity(btVector3(0.0F, 0.0F, 0.0F));
    }
    impl_->ApplyBodySettings(entry);
    if (wasInWorld) {
        impl_->AddToWorld(entry);
    }
}

void PhysicsWorld::TeleportBody(RigidBody& body) {
    if (body.entry_ == nullptr) {
        return;
    }
    PhysicsEntry& entry = *body.entry_;
    // The matrix is recorded even when it is not finite; the body then stays where it was, with a
    // warning. A valid teleport leaves the velocity alone.
    entry.synced = entry.node->GetLocalToWorld();
    if (!IsFinite(entry.synced)) {
        impl_->WarnPose(entry);
        return;
    }
    impl_->PlaceBody(entry, Decompose(entry.synced));
}

}  // namespace engine

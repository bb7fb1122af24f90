#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Profile.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/RigidBody.h"

namespace engine {
namespace {

using Kind = PhysicsEntry::Kind;

constexpr float kFriction = 0.6F;
constexpr float kMinMass = 0.0001F;
// Scales this close build the same shape: turning a node leaves rounding noise in its scale, and a
// rebuild costs Bullet a pass over every pair it tracks.
constexpr float kScaleTolerance = 1.0e-5F;

bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 difference = glm::abs(a - b);
    const glm::vec3 size = glm::max(glm::abs(a), glm::abs(b));
    return glm::all(glm::lessThanEqual(difference, size * kScaleTolerance));
}

// Every object whose broadphase bounds meet a box.
class BoundsQuery final : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        if (PhysicsEntry* entry = PhysicsEntry::Of(proxy)) {
            found.push_back(entry);
        }
        return true;
    }
    std::vector<PhysicsEntry*> found;
};

// Drops, in one pass, every pair whose entry is marked to leave: Bullet's own removal of one object
// goes over all the pairs it tracks, so that many objects leaving one by one would cost their number
// times the pairs.
class LeavingPairs final : public btOverlapCallback {
public:
    bool processOverlap(btBroadphasePair& pair) override {
        const PhysicsEntry* a = PhysicsEntry::Of(pair.m_pProxy0);
        const PhysicsEntry* b = PhysicsEntry::Of(pair.m_pProxy1);
        return (a != nullptr && a->leaving) || (b != nullptr && b->leaving);
    }
};

bool JoinsBody(const Collider& collider) {
    return !collider.IsTrigger() && collider.GetShape().kind != ColliderShape::Kind::Mesh &&
           dynamic_cast<const CharacterCapsule*>(&collider) == nullptr;
}

const Node* FindOwner(const Node& node) {
    for (const Node* up = &node; up != nullptr; up = up->GetParent()) {
        if (up->GetComponent<RigidBody>() != nullptr || up->GetComponent<CharacterCapsule>() != nullptr) {
            return up;
        }
    }
    return nullptr;
}

}  // namespace

void BulletLog::reportErrorWarning(const char* text) {
    std::string_view line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
        line.remove_suffix(1);
    }
    if (!line.empty()) {
        NS_LOG_WARN("physics: ", line);
    }
}

PhysicsWorld::Impl::Impl() {
    dispatcher.setNearCallback(&SkipTriggers);
    world.setForceUpdateAllAabbs(false);
    world.setDebugDrawer(&log);
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    world.getPairCache()->setInternalGhostPairCallback(&ghostCallback);
    world.setGravity(btVector3(0.0F, -9.81F, 0.0F));
}

PhysicsWorld::Impl::~Impl() {
    for (auto& entry : entries) {
        entry->leaving = true;
    }
    DropLeavingPairs();
    for (auto& entry : entries) {
        RemoveFromWorld(*entry);
    }
}

void PhysicsWorld::Impl::DropLeavingPairs() {
    LeavingPairs leaving;
    world.getPairCache()->processAllOverlappingPairs(&leaving, &dispatcher);
}

PhysicsEntry& PhysicsWorld::Impl::NewEntry(Kind kind, Node& node) {
    auto entry = std::make_unique<PhysicsEntry>();
    entry->id = nextId++;
    entry->kind = kind;
    entry->node = &node;
    entry->layer = node.GetLayer();
    PhysicsEntry& ref = *entry;
    entries.push_back(std::move(entry));
    Queue(ref);
    return ref;
}

PhysicsEntry* PhysicsWorld::Impl::Find(std::uint64_t id) const {
    auto found = std::lower_bound(
        entries.begin(), entries.end(), id,
        [](const std::unique_ptr<PhysicsEntry>& e, std::uint64_t key) { return e->id < key; });
    return found != entries.end() && (*found)->id == id ? found->get() : nullptr;
}

void PhysicsWorld::Impl::Queue(PhysicsEntry& entry) {
    if (!entry.queued) {
        entry.queued = true;
        queue.push_back(entry.id);
    }
}

void PhysicsWorld::Impl::Flush() {
    for (std::size_t i = 0; i < queue.size(); ++i) {
        PhysicsEntry* entry = Find(queue[i]);
        if (entry == nullptr) {
            continue;
        }
        entry->queued = false;
        if (!entry->IsStale()) {
            Settle(*entry);
        }
    }
    queue.clear();
}

void PhysicsWorld::Impl::Settle(PhysicsEntry& entry) {
    if (entry.inWorld) {
        if (entry.reshape) {
            RebuildBody(entry);
        }
        return;
    }
    entry.layer = entry.node->GetLayer();
    const glm::mat4 now = entry.node->GetLocalToWorld();
    if (IsFinite(now)) {
        entry.synced = now;
    }
    const Pose pose = Decompose(entry.synced);
    if (entry.kind == Kind::Body) {
        if (entry.reshape || !SameScale(pose.scale, entry.builtScale)) {
            ReshapeBody(entry, pose.scale);
        }
        btRigidBody& rigid = *entry.AsBody();
        const btTransform place =
            IsFinite(entry.synced) ? MakeTransform(pose.position, pose.rotation) : btTransform::getIdentity();
        rigid.setWorldTransform(place);
        rigid.setInterpolationWorldTransform(place);
    } else {
        if (entry.kind != Kind::Character && !SameScale(pose.scale, entry.builtScale)) {
            entry.shape = BuildShape(entry.colliders.front()->GetShape(), pose.scale);
            entry.builtScale = pose.scale;
            entry.object->setCollisionShape(entry.shape.shape.get());
        }
        entry.object->setWorldTransform(PlaceSingle(entry, pose));
    }
    AddToWorld(entry);
    if (entry.kind == Kind::Static) {
        WakeBodiesAround(entry);
    }
}

void PhysicsWorld::Impl::AddToWorld(PhysicsEntry& entry) {
    if (entry.inWorld) {
        return;
    }
    entry.inWorld = true;
    const int group = GroupOf(entry.layer);
    if (btRigidBody* body = entry.AsBody()) {
        world.addRigidBody(body, group, kAllGroups);
        ApplyGravity(entry);
    } else {
        world.addCollisionObject(entry.object.get(), group, kAllGroups);
    }
}

void PhysicsWorld::Impl::RemoveFromWorld(PhysicsEntry& entry) {
    if (!entry.inWorld) {
        return;
    }
    entry.inWorld = false;
    if (btRigidBody* body = entry.AsBody()) {
        world.removeRigidBody(body);
    } else {
        world.removeCollisionObject(entry.object.get());
    }
}

void PhysicsWorld::Impl::RemoveEntry(PhysicsEntry& entry) {
    btVector3 low;
    btVector3 high;
    entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), low, high);
    const bool wasInWorld = entry.inWorld;
    RemoveFromWorld(entry);
    if (wasInWorld && entry.kind != Kind::Trigger) {
        WakeBodiesNear(low, high);
    }
    reports.Forget(entry.id);
    for (std::size_t i = 0; i < entry.colliders.size(); ++i) {
        if (entry.colliderTokens[i]->alive) {
            entry.colliders[i]->entry_ = nullptr;
        }
    }
    if (entry.body != nullptr && entry.token->alive) {
        entry.body->entry_ = nullptr;
    }
    auto found =
        std::lower_bound(entries.begin(), entries.end(), entry.id,
                         [](const std::unique_ptr<PhysicsEntry>& e, std::uint64_t id) { return e->id < id; });
    entries.erase(found);
}

void PhysicsWorld::Impl::WakeBodiesNear(const btVector3& low, const btVector3& high) {
    // The broadphase knows what lies there; bodies that are still to join are awake anyway.
    BoundsQuery query;
    broadphase.aabbTest(low, high, query);
    for (PhysicsEntry* entry : query.found) {
        if (entry->dynamic) {
            entry->object->activate(true);
        }
    }
}

void PhysicsWorld::Impl::WakeBodiesAround(const PhysicsEntry& entry) {
    btVector3 low;
    btVector3 high;
    entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), low, high);
    WakeBodiesNear(low, high);
}

void PhysicsWorld::Impl::PurgeStale() {
    std::size_t stale = 0;
    for (auto& entry : entries) {
        if (entry->IsStale()) {
            entry->leaving = true;
            ++stale;
        }
    }
    if (stale == 0) {
        return;
    }
    if (stale > 1) {
        DropLeavingPairs();
    }
    for (std::size_t i = 0; i < entries.size();) {
        if (entries[i]->IsStale()) {
            RemoveEntry(*entries[i]);
        } else {
            ++i;
        }
    }
}

void PhysicsWorld::Impl::AddSingle(Collider& collider) {
    Node& node = collider.GetNode();
    PhysicsEntry& entry = NewEntry(collider.IsTrigger() ? Kind::Trigger : Kind::Static, node);
    entry.owner = FindOwner(node);
    entry.colliders = {&collider};
    entry.colliderTokens = {collider.token_};
    entry.token = collider.token_;
    entry.synced = node.GetLocalToWorld();
    const Pose pose = Decompose(entry.synced);
    entry.shape = BuildShape(collider.GetShape(), pose.scale);
    entry.builtScale = pose.scale;
    if (entry.kind == Kind::Trigger) {
        entry.object = std::make_unique<btGhostObject>();
    } else {
        entry.object = std::make_unique<btCollisionObject>();
    }
    ApplySingleFlags(entry);
    entry.object->setCollisionShape(entry.shape.shape.get());
    entry.object->setUserPointer(&entry);
    entry.object->setFriction(kFriction);
    entry.object->setWorldTransform(PlaceSingle(entry, pose));
    collider.entry_ = &entry;
}

void PhysicsWorld::Impl::ApplySingleFlags(PhysicsEntry& entry) {
    int flags =
        entry.owner != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (entry.kind == Kind::Trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    entry.object->setCollisionFlags(flags);
    entry.object->forceActivationState(entry.owner != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::AddCharacter(CharacterCapsule& capsule) {
    Node& node = capsule.GetNode();
    PhysicsEntry& entry = NewEntry(Kind::Character, node);
    entry.owner = &node;
    entry.colliders = {&capsule};
    entry.colliderTokens = {capsule.token_};
    entry.token = capsule.token_;
    entry.synced = node.GetLocalToWorld();
    entry.shape = BuildCharacterShape(capsule.GetShape());
    entry.object = std::make_unique<btCollisionObject>();
    entry.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT);
    entry.object->setActivationState(DISABLE_DEACTIVATION);
    entry.object->setCollisionShape(entry.shape.shape.get());
    entry.object->setUserPointer(&entry);
    entry.object->setFriction(kFriction);
    entry.object->setWorldTransform(PlaceSingle(entry, Decompose(entry.synced)));
    capsule.entry_ = &entry;
}

btTransform PhysicsWorld::Impl::PlaceSingle(PhysicsEntry& entry, const Pose& pose) {
    if (!IsFinite(entry.synced)) {
        WarnPose(entry);
        return btTransform::getIdentity();
    }
    const glm::vec3& center = entry.colliders.front()->GetCenter();
    return entry.kind == Kind::Character ? PlaceCapsule(pose, center) : PlaceCollider(pose, center);
}

void PhysicsWorld::Impl::WarnPose(PhysicsEntry& entry) {
    if (!entry.warnedPose) {
        entry.warnedPose = true;
        NS_LOG_WARN("physics: '", entry.node->GetPath(),
                    "' has a pose that is not finite; its collider stays where it was");
    }
}

void PhysicsWorld::Impl::BuildBodyShape(PhysicsEntry& entry, const glm::vec3& scale) {
    std::vector<BuiltShape> children;
    BuiltShape shape;
    if (entry.colliders.empty()) {
        shape.shape = std::make_unique<btEmptyShape>();
    } else {
        auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(entry.colliders.size()));
        for (Collider* collider : entry.colliders) {
            BuiltShape child = BuildShape(collider->GetShape(), scale);
            compound->addChildShape(
                btTransform(btQuaternion::getIdentity(), ToBullet(collider->GetCenter() * scale)),
                child.shape.get());
            children.push_back(std::move(child));
        }
        shape.shape = std::move(compound);
    }
    entry.object->setCollisionShape(shape.shape.get());
    entry.shape = std::move(shape);
    entry.children = std::move(children);
    entry.builtScale = scale;
    entry.reshape = false;
}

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
    std::sort(riders.begin(), riders.end(),
              [](const PhysicsEntry* a, const PhysicsEntry* b) { return a->id < b->id; });
    for (PhysicsEntry* entry : riders) {
        const Node* owner = FindOwner(*entry->node);
        if (owner != entry->owner) {
            const bool wasInWorld = entry->inWorld;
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
        rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(world.getGravity());
    } else {
        rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(btVector3(0.0F, 0.0F, 0.0F));
    }
}

float PhysicsWorld::Impl::DampingOf(float drag) const {
    const float perStep = 1.0F + std::max(drag, 0.0F) * stepTime;
    return std::clamp(1.0F - std::pow(perStep, -1.0F / stepTime), 0.0F, 1.0F);
}

void PhysicsWorld::Impl::ApplyDamping(PhysicsEntry& entry) const {
    entry.AsBody()->setDamping(DampingOf(entry.body->drag_), DampingOf(entry.body->angularDrag_));
}

void PhysicsWorld::Impl::ApplyConstraints(PhysicsEntry& entry) const {
    const int bits = entry.body->constraints_;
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
        rigid.setMassProps(0.0F, zero);
        rigid.setCollisionFlags((rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
        rigid.setLinearVelocity(zero);
        rigid.setAngularVelocity(zero);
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
        const float smallest = std::max(std::min({half.x(), half.y(), half.z()}), kMinExtent);
        // Small thrown things would pass through thin walls within one step without this.
        rigid.setCcdMotionThreshold(smallest);
        rigid.setCcdSweptSphereRadius(smallest * 0.5F);
    }
    rigid.updateInertiaTensor();
    ApplyDamping(entry);
    ApplyConstraints(entry);
}

void PhysicsWorld::Impl::RebuildBody(PhysicsEntry& entry) {
    const bool wasInWorld = entry.inWorld;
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
    if (entry.dynamic) {
        rigid.setLinearVelocity(velocity);
        rigid.setAngularVelocity(spin);
    }
}

void PhysicsWorld::Impl::Reshape(PhysicsEntry& entry) {
    entry.reshape = true;
    Queue(entry);
}

void PhysicsWorld::Impl::RebuildSingle(PhysicsEntry& entry) {
    const bool wasInWorld = entry.inWorld;
    RemoveFromWorld(entry);
    const Pose pose = Decompose(entry.node->GetLocalToWorld());
    BuiltShape shape = entry.kind == Kind::Character
                           ? BuildCharacterShape(entry.colliders.front()->GetShape())
                           : BuildShape(entry.colliders.front()->GetShape(), pose.scale);
    entry.object->setCollisionShape(shape.shape.get());
    entry.shape = std::move(shape);
    entry.builtScale = pose.scale;
    entry.object->setWorldTransform(PlaceSingle(entry, pose));
    if (wasInWorld) {
        AddToWorld(entry);
    }
}

void PhysicsWorld::Impl::Push(PhysicsEntry& entry) {
    if (!entry.inWorld) {
        return;  // joins at the flush, where it is placed anyway
    }
    if (entry.node->GetLayer() != entry.layer) {
        entry.layer = entry.node->GetLayer();
        entry.object->getBroadphaseHandle()->m_collisionFilterGroup = GroupOf(entry.layer);
    }
    const glm::mat4 now = entry.node->GetLocalToWorld();
    if (now == entry.synced) {
        return;
    }
    if (!IsFinite(now)) {
        WarnPose(entry);
        return;
    }
    entry.synced = now;
    const Pose pose = Decompose(now);
    const bool rescaled = !SameScale(pose.scale, entry.builtScale);
    if (entry.kind == Kind::Body) {
        if (rescaled) {
            RebuildBody(entry);
        }
        PlaceBody(entry, pose);
        return;
    }
    if (rescaled && entry.kind != Kind::Character) {
        RebuildSingle(entry);
    } else {
        entry.object->setWorldTransform(PlaceSingle(entry, pose));
        world.updateSingleAabb(entry.object.get());
    }
    if (entry.kind == Kind::Static) {
        WakeBodiesAround(entry);
    }
}

void PhysicsWorld::Impl::PlaceBody(PhysicsEntry& entry, const Pose& pose) {
    btRigidBody& rigid = *entry.AsBody();
    const btTransform place = MakeTransform(pose.position, pose.rotation);
    rigid.setWorldTransform(place);
    if (entry.dynamic) {
        rigid.setInterpolationWorldTransform(place);
        rigid.activate(true);
    }
    if (entry.inWorld) {
        world.updateSingleAabb(&rigid);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& entry : entries) {
        if (!entry->dynamic || !entry->inWorld || entry->IsStale()) {
            continue;
        }
        const btTransform& place = entry->object->getWorldTransform();
        entry->node->SetWorldPose(ToGlm(place.getOrigin()), ToGlm(place.getRotation()));
        entry->synced = entry->node->GetLocalToWorld();
    }
}

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

glm::vec3 PhysicsWorld::GetGravity() const {
    return ToGlm(impl_->world.getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    impl_->world.setGravity(ToBullet(gravity));
    for (auto& entry : impl_->entries) {
        if (entry->dynamic && !entry->IsStale()) {
            impl_->ApplyGravity(*entry);
            entry->object->activate(true);
        }
    }
}

void PhysicsWorld::Step(float dt) {
    NS_PROFILE_SCOPE("physics");
    if (!(dt > 0.0F)) {
        return;
    }
    Impl& impl = *impl_;
    impl.PurgeStale();
    impl.Flush();
    if (dt != impl.stepTime) {
        impl.stepTime = dt;
        for (auto& entry : impl.entries) {
            if (entry->kind == Kind::Body) {
                impl.ApplyDamping(*entry);
            }
        }
    }
    for (std::size_t i = 0; i < impl.entries.size(); ++i) {
        impl.Push(*impl.entries[i]);
    }
    impl.world.stepSimulation(dt, 0);
    impl.WriteBack();
    // What rides on a body follows it at once, so that the queries until the next step see it there.
    for (std::size_t i = 0; i < impl.entries.size(); ++i) {
        PhysicsEntry& entry = *impl.entries[i];
        if (entry.owner != nullptr && (entry.kind == Kind::Static || entry.kind == Kind::Trigger)) {
            impl.Push(entry);
        }
    }
    impl.reports.CollectOverlaps(impl.entries, impl.world);
    impl.reports.CollectContacts(impl.dispatcher);
}

void PhysicsWorld::DispatchReports() {
    impl_->reports.Dispatch();
}

void PhysicsWorld::SyncTransforms() {
    impl_->PurgeStale();
    impl_->Flush();
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        impl_->Push(*impl_->entries[i]);
    }
}

void PhysicsWorld::AttachCollider(Collider& collider) {
    if (collider.entry_ != nullptr) {
        return;
    }
    Node& node = collider.GetNode();
    collider.token_->node = &node;
    if (auto* capsule = dynamic_cast<CharacterCapsule*>(&collider)) {
        impl_->AddCharacter(*capsule);
        return;
    }
    if (JoinsBody(collider)) {
        RigidBody* body = node.GetComponent<RigidBody>();
        if (body != nullptr && body->entry_ != nullptr) {
            PhysicsEntry& entry = *body->entry_;
            entry.colliders.push_back(&collider);
            entry.colliderTokens.push_back(collider.token_);
            collider.entry_ = &entry;
            impl_->Reshape(entry);
            return;
        }
    }
    impl_->AddSingle(collider);
}

void PhysicsWorld::DetachCollider(Collider& collider) {
    PhysicsEntry* entry = collider.entry_;
    if (entry == nullptr) {
        return;
    }
    if (entry->kind != Kind::Body) {
        impl_->RemoveEntry(*entry);
        return;
    }
    const auto found = std::find(entry->colliders.begin(), entry->colliders.end(), &collider);
    entry->colliderTokens.erase(entry->colliderTokens.begin() + (found - entry->colliders.begin()));
    entry->colliders.erase(found);
    collider.entry_ = nullptr;
    impl_->Reshape(*entry);
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
    PhysicsEntry* entry = collider.entry_;
    if (entry == nullptr) {
        return;
    }
    if (entry->kind == Kind::Body) {
        impl_->Reshape(*entry);
    } else {
        impl_->RebuildSingle(*entry);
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
    impl_->RemoveFromWorld(entry);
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
    entry.synced = entry.node->GetLocalToWorld();
    if (!IsFinite(entry.synced)) {
        impl_->WarnPose(entry);
        return;
    }
    impl_->PlaceBody(entry, Decompose(entry.synced));
}

void PhysicsWorld::PlaceCharacter(PhysicsEntry& self) {
    self.synced = self.node->GetLocalToWorld();
    self.object->setWorldTransform(impl_->PlaceSingle(self, Decompose(self.synced)));
    if (self.inWorld) {
        impl_->world.updateSingleAabb(self.object.get());
    }
}

}  // namespace engine

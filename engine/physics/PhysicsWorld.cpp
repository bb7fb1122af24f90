/*
 * Keeps a Bullet world in line with the scene: colliders and bodies become entries, and poses pass
 * between nodes and Bullet objects around each step. Attaching a collider makes an entry and
 * queues its id, or adds it to a body's entry; Flush later places what waits and adds it to the
 * world. Step purges stale entries, flushes, pushes moved nodes into Bullet, simulates, writes
 * dynamic bodies back to their nodes and gathers reports. An entry's synced matrix is the node
 * pose last taken over, so comparing with it shows whether the node moved. Entries stay sorted by
 * id, which the lookups rely on.
 */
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

// Scales this close build the same shape: turning a node leaves rounding noise in its scale, and a
// rebuild costs Bullet a pass over every pair it tracks.
constexpr float kScaleTolerance = 1.0e-5F;

// The tolerance is relative and taken per axis: at scale 100 a difference up to 0.001 passes. Two
// zero scales match because the test includes equality, and a NaN matches nothing.
bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 difference = glm::abs(a - b);
    const glm::vec3 size = glm::max(glm::abs(a), glm::abs(b));
    return glm::all(glm::lessThanEqual(difference, size * kScaleTolerance));
}

// Every object whose broadphase bounds meet a box.
class BoundsQuery final : public btBroadphaseAabbCallback {
public:
    bool process(const btBroadphaseProxy* proxy) override {
        // Proxies without an entry are passed over. Entries are only gathered here, so that
        // nothing is changed while the broadphase walks its tree.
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
        // Returning true tells the pair cache to delete the pair.
        return (a != nullptr && a->leaving) || (b != nullptr && b->leaving);
    }
};

}  // namespace

// Meshes are kept out because Bullet's triangle mesh shape is made for objects that do not move
// dynamically. This looks only at the collider; whether its node has a body is for the caller to
// check.
bool JoinsBody(const Collider& collider) {
    return !collider.IsTrigger() && collider.GetShape().kind != ColliderShape::Kind::Mesh &&
           dynamic_cast<const CharacterCapsule*>(&collider) == nullptr;
}

const Node* FindOwner(const Node& node) {
    // The search starts at the node itself, so a trigger or mesh on a body's own node is owned by
    // that body.
    for (const Node* up = &node; up != nullptr; up = up->GetParent()) {
        if (up->GetComponent<RigidBody>() != nullptr || up->GetComponent<CharacterCapsule>() != nullptr) {
            return up;
        }
    }
    return nullptr;
}

// Trailing line breaks and spaces are cut, as the log takes one line; text made only of those logs
// nothing.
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
    // Bullet then refreshes bounds only for active objects, which is why code that moves an object
    // by hand calls updateSingleAabb.
    world.setForceUpdateAllAabbs(false);
    world.setDebugDrawer(&log);
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    // Without this callback, ghost objects would not be told which objects overlap them.
    world.getPairCache()->setInternalGhostPairCallback(&ghostCallback);
    world.setGravity(btVector3(0.0F, -9.81F, 0.0F));
}

// The world holds bare pointers to the entries' objects, and members declared after it are
// destroyed before it, so it has to be emptied here. Dropping all pairs first leaves the single
// removals little to search.
PhysicsWorld::Impl::~Impl() {
    for (auto& entry : entries) {
        entry->leaving = true;
    }
    DropLeavingPairs();
    for (auto& entry : entries) {
        RemoveFromWorld(*entry);
    }
}

// Works on the leaving flags, so callers mark the entries first.
void PhysicsWorld::Impl::DropLeavingPairs() {
    LeavingPairs leaving;
    world.getPairCache()->processAllOverlappingPairs(&leaving, &dispatcher);
}

// Ids only grow and entries are appended, which keeps the vector sorted. Each entry has its own
// heap allocation, so the reference outlives growth of the vector. The caller must fill in the
// object and shape before the next flush.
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

// Gives null for an id whose entry was removed; as ids are not reused, an old id cannot find a
// newer entry.
PhysicsEntry* PhysicsWorld::Impl::Find(std::uint64_t id) const {
    auto found = std::lower_bound(
        entries.begin(), entries.end(), id,
        [](const std::unique_ptr<PhysicsEntry>& e, std::uint64_t key) { return e->id < key; });
    return found != entries.end() && (*found)->id == id ? found->get() : nullptr;
}

// Stores the id instead of a pointer, because the entry may be removed before the flush. The flag
// keeps an entry from being listed twice.
void PhysicsWorld::Impl::Queue(PhysicsEntry& entry) {
    if (!entry.queued) {
        entry.queued = true;
        queue.push_back(entry.id);
    }
}

void PhysicsWorld::Impl::Flush() {
    // The size is read again on each turn, so ids appended during the loop are handled too.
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

// An entry already in the world is here only for a changed set of colliders. Any other is placed
// by its node's present pose, which may differ from the one it had on joining.
void PhysicsWorld::Impl::Settle(PhysicsEntry& entry) {
    if (entry.inWorld) {
        if (entry.reshape) {
            RebuildBody(entry);
        }
        return;
    }
    entry.layer = entry.node->GetLayer();
    const glm::mat4 now = entry.node->GetLocalToWorld();
    // A matrix that is not finite is ignored in favour of the last one remembered.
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
        // Bullet derives a kinematic body's velocity from the difference between these two
        // transforms, so setting both alike keeps the placement from counting as motion.
        rigid.setInterpolationWorldTransform(place);
    } else {
        // Characters ignore scale, so their shape is never outdated by it. For the others, the
        // shape built on joining is used again if the scale still matches.
        if (entry.kind != Kind::Character && !SameScale(pose.scale, entry.builtScale)) {
            entry.shape = BuildShape(entry.colliders.front()->GetShape(), pose.scale);
            entry.builtScale = pose.scale;
            entry.object->setCollisionShape(entry.shape.shape.get());
        }
        entry.object->setWorldTransform(PlaceSingle(entry, pose));
    }
    AddToWorld(entry);
    // A new solid may touch sleeping bodies, which would not react to it until woken.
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
        // Has to follow addRigidBody, which can overwrite the body's own gravity with the world's.
        ApplyGravity(entry);
    } else {
        world.addCollisionObject(entry.object.get(), group, kAllGroups);
    }
}

// The inWorld flag makes a repeated call harmless, as it does in AddToWorld.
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

// The reference is dangling once this returns, since the entry is erased at the end.
void PhysicsWorld::Impl::RemoveEntry(PhysicsEntry& entry) {
    btVector3 low;
    btVector3 high;
    entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), low, high);
    const bool wasInWorld = entry.inWorld;
    RemoveFromWorld(entry);
    // Waking comes after the removal, so the query no longer finds the entry itself. Triggers hold
    // nothing up, so their going wakes nobody.
    if (wasInWorld && entry.kind != Kind::Trigger) {
        WakeBodiesNear(low, high);
    }
    reports.Forget(entry.id);
    for (std::size_t i = 0; i < entry.colliders.size(); ++i) {
        // A collider or body whose token is no longer alive may be gone, so its pointer must not
        // be followed. For live ones, clearing entry_ turns a later detach into a no-op.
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
            // Forcing activation also restarts the idle timer, so the body gets time to begin
            // moving before it can sleep again.
            entry->object->activate(true);
        }
    }
}

// Bounds are taken at the object's current transform, so callers set that first.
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
    // The shared pass pays off only from two entries on; for one, Bullet's own removal goes over
    // the pairs once as well.
    if (stale > 1) {
        DropLeavingPairs();
    }
    for (std::size_t i = 0; i < entries.size();) {
        if (entries[i]->IsStale()) {
            // Removal shifts the next entry into this index, so it advances only when nothing was
            // removed.
            RemoveEntry(*entries[i]);
        } else {
            ++i;
        }
    }
}

// Builds the whole object but leaves it outside the Bullet world until the flush. The owner is set
// before ApplySingleFlags, and synced and colliders before PlaceSingle, because those read them.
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
        // A ghost object keeps a list of what overlaps it, which a plain collision object does
        // not.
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
    // This replaces all flags at once, so the full set is worked out first.
    entry.object->setCollisionFlags(flags);
    // setActivationState would refuse to leave DISABLE_DEACTIVATION; the forced form works
    // whatever the state was, so the flags can be applied again after the owner changes.
    entry.object->forceActivationState(entry.owner != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
}

void PhysicsWorld::Impl::AddCharacter(CharacterCapsule& capsule) {
    Node& node = capsule.GetNode();
    PhysicsEntry& entry = NewEntry(Kind::Character, node);
    // A capsule is its own owner, the same node FindOwner gives for colliders below it.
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

// The finite test is on entry.synced, not on the pose passed in. Identity is the fallback when
// even the remembered matrix is unusable.
btTransform PhysicsWorld::Impl::PlaceSingle(PhysicsEntry& entry, const Pose& pose) {
    if (!IsFinite(entry.synced)) {
        WarnPose(entry);
        return btTransform::getIdentity();
    }
    const glm::vec3& center = entry.colliders.front()->GetCenter();
    return entry.kind == Kind::Character ? PlaceCapsule(pose, center) : PlaceCollider(pose, center);
}

void PhysicsWorld::Impl::WarnPose(PhysicsEntry& entry) {
    // One message is enough; a broken node would otherwise log again on every step.
    if (!entry.warnedPose) {
        entry.warnedPose = true;
        NS_LOG_WARN("physics: '", entry.node->GetPath(),
                    "' has a pose that is not finite; its collider stays where it was");
    }
}

// Serves bodies in and out of the world: Settle rebuilds the former and reshapes the latter before
// adding them.
void PhysicsWorld::Impl::Reshape(PhysicsEntry& entry) {
    entry.reshape = true;
    Queue(entry);
}

// The object leaves the world first because Bullet caches collision data for each pair by its
// shapes. An entry still waiting for the flush gets its new shape but stays out.
void PhysicsWorld::Impl::RebuildSingle(PhysicsEntry& entry) {
    const bool wasInWorld = entry.inWorld;
    RemoveFromWorld(entry);
    const Pose pose = Decompose(entry.node->GetLocalToWorld());
    BuiltShape shape = entry.kind == Kind::Character
                           ? BuildCharacterShape(entry.colliders.front()->GetShape())
                           : BuildShape(entry.colliders.front()->GetShape(), pose.scale);
    entry.object->setCollisionShape(shape.shape.get());
    // Assigning frees the old shape, so the object must already point to the new one.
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
        // Changing the group on the broadphase proxy spares taking the object out and adding it
        // again.
        entry.object->getBroadphaseHandle()->m_collisionFilterGroup = GroupOf(entry.layer);
    }
    const glm::mat4 now = entry.node->GetLocalToWorld();
    // The exact comparison works because synced is a copy of the node's own matrix. A matrix with
    // a NaN never equals anything, so it goes on to the warning below and synced keeps the last
    // good pose.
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
        // RebuildSingle gets fresh bounds by adding the object again; a plain move has to refresh
        // them itself.
        world.updateSingleAabb(entry.object.get());
    }
    if (entry.kind == Kind::Static) {
        WakeBodiesAround(entry);
    }
}

void PhysicsWorld::Impl::WriteBack() {
    for (auto& entry : entries) {
        if (!entry->dynamic || !entry->inWorld || entry->IsStale()) {
            continue;
        }
        const btTransform& place = entry->object->getWorldTransform();
        entry->node->SetWorldPose(ToGlm(place.getOrigin()), ToGlm(place.getRotation()));
        // Read back from the node instead of built from Bullet's transform, since rounding could
        // make them differ and the next Push would take that for a move by hand.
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
            // A sleeping body would ignore the new gravity until something else woke it.
            entry->object->activate(true);
        }
    }
}

void PhysicsWorld::Step(float dt) {
    NS_PROFILE_SCOPE("physics");
    // Written this way round so that NaN is turned away too.
    if (!(dt > 0.0F)) {
        return;
    }
    Impl& impl = *impl_;
    impl.PurgeStale();
    impl.Flush();
    // Damping is converted for one step length: drag 2 divides the velocity by 1.04 at 0.02 s but
    // by 1.02 at 0.01 s, so a new length means converting again.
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
    // With zero substeps Bullet advances by exactly dt in one step, instead of cutting the time
    // into fixed pieces.
    impl.world.stepSimulation(dt, 0);
    impl.WriteBack();
    // What rides on a body follows it at once, so that the queries until the next step see it there.
    for (std::size_t i = 0; i < impl.entries.size(); ++i) {
        PhysicsEntry& entry = *impl.entries[i];
        if (entry.owner != nullptr && (entry.kind == Kind::Static || entry.kind == Kind::Trigger)) {
            impl.Push(entry);
        }
    }
    // Reports come last, once bodies and their riders have their final poses for this step.
    impl.reports.CollectOverlaps(impl.entries, impl.world);
    impl.reports.CollectContacts(impl.dispatcher);
}

void PhysicsWorld::DispatchReports() {
    impl_->reports.Dispatch();
}

// The same preparation as in Step, without simulating, so queries see nodes moved since then.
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
    // Capsules are sorted out first, as they get an entry of their own whatever else is on the
    // node.
    if (auto* capsule = dynamic_cast<CharacterCapsule*>(&collider)) {
        impl_->AddCharacter(*capsule);
        return;
    }
    if (JoinsBody(collider)) {
        RigidBody* body = node.GetComponent<RigidBody>();
        // A body whose entry_ is null has not joined yet, so for now the collider gets a separate
        // entry.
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
    // The two lists run in parallel, so the token at the same index goes too. It goes first
    // because erasing from colliders would invalidate the iterator the index comes from.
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
        // A single shape is rebuilt at once, while a body waits for the flush so that several
        // changes cost one rebuild.
        impl_->RebuildSingle(*entry);
    }
}

void PhysicsWorld::PlaceCharacter(PhysicsEntry& self) {
    // Recording the pose here keeps the next Push from handling the same move again.
    self.synced = self.node->GetLocalToWorld();
    self.object->setWorldTransform(impl_->PlaceSingle(self, Decompose(self.synced)));
    if (self.inWorld) {
        impl_->world.updateSingleAabb(self.object.get());
    }
}

}  // namespace engine

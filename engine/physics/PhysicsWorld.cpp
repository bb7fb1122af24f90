#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btGhostObject.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <utility>

#include "engine/core/Log.h"
#include "engine/physics/CharacterCapsule.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsEntry.h"
#include "engine/physics/RigidBody.h"
#include "engine/scene/ReportDelivery.h"

namespace engine {
namespace {

using Kind = PhysicsEntry::Kind;

constexpr int kAllGroups = -1;
constexpr float kMinExtent = 0.001F;
constexpr float kFriction = 0.6F;
constexpr float kMinMass = 0.0001F;
// A manifold point this close starts a contact; the contact then lasts while Bullet keeps any point.
constexpr float kContactBegins = 0.001F;
// A sweep that meets a surface it is leaving (or grazing) does not stop there.
constexpr float kLeaving = -1.0e-4F;
constexpr float kLongestQuery = 1.0e5F;
constexpr float kNormalProbe = 0.1F;

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsFinite(const glm::mat4& m) {
    for (int column = 0; column < 4; ++column) {
        for (int row = 0; row < 4; ++row) {
            if (!std::isfinite(m[column][row])) {
                return false;
            }
        }
    }
    return true;
}

int GroupOf(int layer) {
    return static_cast<int>(LayerMask::Of(std::max(layer, 0)).bits);
}

struct Pose {
    glm::vec3 position{0.0F};
    glm::quat rotation{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 scale{1.0F};
};

Pose Decompose(const glm::mat4& m) {
    Pose pose;
    pose.position = glm::vec3(m[3]);
    const glm::vec3 x(m[0]);
    const glm::vec3 y(m[1]);
    const glm::vec3 z(m[2]);
    pose.scale = {glm::length(x), glm::length(y), glm::length(z)};
    if (pose.scale.x > 0.0F && pose.scale.y > 0.0F && pose.scale.z > 0.0F) {
        pose.rotation =
            glm::normalize(glm::quat_cast(glm::mat3(x / pose.scale.x, y / pose.scale.y, z / pose.scale.z)));
    }
    return pose;
}

btTransform MakeTransform(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}

// A collider's own object: its centre offset in the node's axes, scaled with the node.
btTransform PlaceCollider(const Pose& pose, const glm::vec3& center) {
    return MakeTransform(pose.position + pose.rotation * (center * pose.scale), pose.rotation);
}

// A capsule stays upright and ignores scale.
btTransform PlaceCapsule(const Pose& pose, const glm::vec3& center) {
    return MakeTransform(pose.position + pose.rotation * center, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
}

BuiltShape BuildMesh(const ColliderShape& shape, const glm::vec3& scale) {
    BuiltShape built;
    auto mesh = std::make_unique<btTriangleMesh>();
    const std::vector<glm::vec3>& vertices = *shape.vertices;
    const std::vector<int>& triangles = *shape.triangles;
    std::size_t skipped = 0;
    const auto valid = [&vertices](int index) {
        return index >= 0 && static_cast<std::size_t>(index) < vertices.size();
    };
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        if (!valid(triangles[i]) || !valid(triangles[i + 1]) || !valid(triangles[i + 2])) {
            ++skipped;
            continue;
        }
        mesh->addTriangle(ToBullet(vertices[triangles[i]] * scale),
                          ToBullet(vertices[triangles[i + 1]] * scale),
                          ToBullet(vertices[triangles[i + 2]] * scale));
    }
    if (skipped > 0 || triangles.size() % 3 != 0) {
        NS_LOG_WARN("mesh collider: ", skipped, " triangles name missing vertices and ", triangles.size() % 3,
                    " indices are left over; they are skipped");
    }
    if (mesh->getNumTriangles() == 0) {
        built.shape = std::make_unique<btEmptyShape>();
        return built;
    }
    built.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
    built.mesh = std::move(mesh);
    return built;
}

BuiltShape BuildShape(const ColliderShape& shape, const glm::vec3& scale) {
    BuiltShape built;
    switch (shape.kind) {
        case ColliderShape::Kind::Box: {
            const glm::vec3 half = glm::max(glm::abs(shape.size * scale) * 0.5F, glm::vec3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBullet(half));
            // Bullet keeps the margin inside the box; a box thinner than twice it would turn inside out
            // and let things sink through, so thin boxes get a thinner margin.
            const float smallest = std::min({half.x, half.y, half.z});
            if (box->getMargin() > smallest * 0.5F) {
                box->setMargin(smallest * 0.5F);
            }
            built.shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere: {
            const float largest = std::max({scale.x, scale.y, scale.z});
            built.shape =
                std::make_unique<btSphereShape>(std::max(std::abs(shape.radius) * largest, kMinExtent));
            break;
        }
        case ColliderShape::Kind::Capsule: {
            const float radius = std::max(std::abs(shape.radius) * std::max(scale.x, scale.z), kMinExtent);
            const float height = std::abs(shape.height) * scale.y;
            built.shape = std::make_unique<btCapsuleShape>(radius, std::max(height - 2.0F * radius, 0.0F));
            break;
        }
        case ColliderShape::Kind::Mesh:
            built = BuildMesh(shape, scale);
            break;
    }
    return built;
}

// The capsule of a character, ignoring scale.
BuiltShape BuildCharacterShape(const ColliderShape& shape) {
    ColliderShape unscaled = shape;
    unscaled.kind = ColliderShape::Kind::Capsule;
    return BuildShape(unscaled, glm::vec3(1.0F));
}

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

bool IsAtOrBelow(const Node* node, const Node& ancestor) {
    for (; node != nullptr; node = node->GetParent()) {
        if (node == &ancestor) {
            return true;
        }
    }
    return false;
}

// Which pairs Bullet tracks at all: triggers with what moves, and solids where one side is simulated.
// Level pieces never pair with each other, which keeps the pair cache small.
bool NeedsPair(const PhysicsEntry& a, const PhysicsEntry& b) {
    if (a.IsStale() || b.IsStale()) {
        return false;
    }
    if (a.owner != nullptr && a.owner == b.owner) {
        return false;
    }
    const bool triggerA = a.kind == Kind::Trigger;
    const bool triggerB = b.kind == Kind::Trigger;
    if (triggerA && triggerB) {
        return a.IsMovable() || b.IsMovable();
    }
    if (triggerA) {
        return b.IsMovable();
    }
    if (triggerB) {
        return a.IsMovable();
    }
    return a.dynamic || b.dynamic;
}

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        const PhysicsEntry* entryA = PhysicsEntry::Of(a);
        const PhysicsEntry* entryB = PhysicsEntry::Of(b);
        return entryA == nullptr || entryB == nullptr || NeedsPair(*entryA, *entryB);
    }
};

// Trigger volumes are tested after the step by the world itself; the step's narrow phase skips them.
// (Not through the dispatcher's needsCollision: compound shapes ask it for their children in every
// test, our own included.)
void SkipTriggers(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
    const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (a->hasContactResponse() && b->hasContactResponse()) {
        btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
    }
}

// Bullet reports a few problems (an object that left the world's bounds) through its debug drawer; we
// draw nothing and pass the text to the log.
class BulletLog final : public btIDebugDraw {
public:
    void drawLine(const btVector3&, const btVector3&, const btVector3&) override {}
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char* text) override {
        std::string_view line(text);
        while (!line.empty() && (line.back() == '\n' || line.back() == ' ')) {
            line.remove_suffix(1);
        }
        if (!line.empty()) {
            NS_LOG_WARN("physics: ", line);
        }
    }
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_NoDebug; }
};

// What our queries look at.
struct QueryFilter {
    LayerMask mask = LayerMask::All();
    bool triggers = false;
    const PhysicsEntry* self = nullptr;  // a capsule: itself and what rides on it are skipped

    bool Accepts(const btBroadphaseProxy* proxy) const {
        if ((proxy->m_collisionFilterGroup & static_cast<int>(mask.bits)) == 0) {
            return false;
        }
        const PhysicsEntry* entry = PhysicsEntry::Of(proxy);
        if (entry == nullptr || entry->IsStale() || (!triggers && entry->kind == Kind::Trigger)) {
            return false;
        }
        return self == nullptr || (entry != self && (entry->owner == nullptr || entry->owner != self->node));
    }
};

class RayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    RayCallback(const btVector3& from, const btVector3& to, const QueryFilter& filter)
        : ClosestRayResultCallback(from, to), filter_(filter) {
        m_collisionFilterGroup = kAllGroups;
        m_collisionFilterMask = static_cast<int>(filter.mask.bits);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        part = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    int part = -1;

private:
    QueryFilter filter_;
};

// Contact points of a probe object (a query shape not in the world).
class ProbeCallback final : public btCollisionWorld::ContactResultCallback {
public:
    struct Hit {
        PhysicsEntry* entry = nullptr;
        int part = -1;
        glm::vec3 normal{0.0F};  // pointing from the other object towards the probe
        float distance = 0.0F;
    };

    ProbeCallback(const btCollisionObject& probe, const QueryFilter& filter, bool firstOnly)
        : probe_(probe), filter_(filter), firstOnly_(firstOnly) {
        m_collisionFilterGroup = kAllGroups;
        m_collisionFilterMask = static_cast<int>(filter.mask.bits);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return !(firstOnly_ && !hits.empty()) && filter_.Accepts(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int indexA,
                             const btCollisionObjectWrapper* b, int, int indexB) override {
        if (point.getDistance() > 0.0F) {
            return 0.0F;
        }
        const bool probeIsA = a->getCollisionObject() == &probe_;
        const btCollisionObjectWrapper* other = probeIsA ? b : a;
        const glm::vec3 normal = ToGlm(point.m_normalWorldOnB);
        hits.push_back({PhysicsEntry::Of(other->getCollisionObject()), probeIsA ? indexB : indexA,
                        probeIsA ? normal : -normal, point.getDistance()});
        return 0.0F;
    }

    std::vector<Hit> hits;

private:
    const btCollisionObject& probe_;
    QueryFilter filter_;
    bool firstOnly_;
};

class TouchCallback final : public btCollisionWorld::ContactResultCallback {
public:
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        touching = touching || point.getDistance() <= 0.0F;
        return 0.0F;
    }
    bool touching = false;
};

class SweepCallback final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    SweepCallback(const btVector3& from, const btVector3& to, const QueryFilter& filter)
        : ClosestConvexResultCallback(from, to), filter_(filter), direction_((to - from).normalized()) {
        m_collisionFilterGroup = kAllGroups;
        m_collisionFilterMask = static_cast<int>(filter.mask.bits);
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.Accepts(proxy); }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 normal =
            normalInWorldSpace
                ? result.m_hitNormalLocal
                : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        if (normal.dot(direction_) >= kLeaving) {
            return m_closestHitFraction;
        }
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    QueryFilter filter_;
    btVector3 direction_;
};

Collider* ColliderAt(const PhysicsEntry& entry, int part) {
    if (entry.colliders.empty()) {
        return nullptr;
    }
    if (entry.kind == Kind::Body && part >= 0 && static_cast<std::size_t>(part) < entry.colliders.size()) {
        return entry.colliders[static_cast<std::size_t>(part)];
    }
    return entry.colliders.front();
}

// An overlap of a trigger volume with something it reports, or a contact of two solids.
struct Pair {
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::shared_ptr<PhysicsToken> firstToken;
    std::shared_ptr<PhysicsToken> secondToken;

    bool operator<(const Pair& other) const {
        return first != other.first ? first < other.first : second < other.second;
    }
    bool SameAs(const Pair& other) const { return first == other.first && second == other.second; }
};

enum class ReportKind { TriggerEnter, TriggerStay, TriggerExit, ContactBegin };

struct Report {
    ReportKind kind;
    std::shared_ptr<PhysicsToken> first;
    std::shared_ptr<PhysicsToken> second;
};

void Deliver(ReportKind kind, const PhysicsToken& to, const PhysicsToken& other) {
    static constexpr void (Component::*kCallIns[])(const ContactInfo&) = {
        &Component::OnTriggerEnter, &Component::OnTriggerStay, &Component::OnTriggerExit,
        &Component::OnContactBegin};
    DeliverReport(*to.node, *other.node, kCallIns[static_cast<int>(kind)],
                  [&] { return to.alive && other.alive; });
}

}  // namespace

struct PhysicsWorld::Impl {
    Impl() {
        dispatcher.setNearCallback(&SkipTriggers);
        world.setForceUpdateAllAabbs(false);
        world.setDebugDrawer(&log);
        world.getPairCache()->setOverlapFilterCallback(&pairFilter);
        world.getPairCache()->setInternalGhostPairCallback(&ghostCallback);
        world.setGravity(btVector3(0.0F, -9.81F, 0.0F));
    }
    ~Impl() {
        for (auto& entry : entries) {
            RemoveFromWorld(*entry);
        }
    }

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    btGhostPairCallback ghostCallback;
    PairFilter pairFilter;
    BulletLog log;

    std::vector<std::unique_ptr<PhysicsEntry>> entries;  // by id, which is the order they joined
    std::uint64_t nextId = 1;
    std::vector<Pair> overlaps;  // sorted
    std::vector<Pair> contacts;  // sorted
    std::vector<Report> reports;
    float stepTime = 0.02F;  // what drag is converted for

    PhysicsEntry& NewEntry(Kind kind, Node& node) {
        auto entry = std::make_unique<PhysicsEntry>();
        entry->id = nextId++;
        entry->kind = kind;
        entry->node = &node;
        entry->layer = node.GetLayer();
        PhysicsEntry& ref = *entry;
        entries.push_back(std::move(entry));
        return ref;
    }

    void AddToWorld(PhysicsEntry& entry) {
        const int group = GroupOf(entry.layer);
        if (btRigidBody* body = entry.AsBody()) {
            world.addRigidBody(body, group, kAllGroups);
            ApplyGravity(entry);
        } else {
            world.addCollisionObject(entry.object.get(), group, kAllGroups);
        }
    }

    void RemoveFromWorld(PhysicsEntry& entry) {
        if (btRigidBody* body = entry.AsBody()) {
            world.removeRigidBody(body);
        } else {
            world.removeCollisionObject(entry.object.get());
        }
    }

    // Takes the entry out for good: its overlaps and contacts end without reports.
    void RemoveEntry(PhysicsEntry& entry) {
        btVector3 low;
        btVector3 high;
        entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), low, high);
        RemoveFromWorld(entry);
        if (entry.kind != Kind::Trigger) {
            WakeBodiesNear(low, high);
        }
        const auto involves = [&entry](const Pair& pair) {
            return pair.first == entry.id || pair.second == entry.id;
        };
        std::erase_if(overlaps, involves);
        std::erase_if(contacts, involves);
        for (std::size_t i = 0; i < entry.colliders.size(); ++i) {
            if (entry.colliderTokens[i]->alive) {
                entry.colliders[i]->entry_ = nullptr;
            }
        }
        if (entry.body != nullptr && entry.token->alive) {
            entry.body->entry_ = nullptr;
        }
        auto found = std::lower_bound(
            entries.begin(), entries.end(), entry.id,
            [](const std::unique_ptr<PhysicsEntry>& e, std::uint64_t id) { return e->id < id; });
        entries.erase(found);
    }

    // Bodies asleep on something that moved or went away would hang in the air.
    void WakeBodiesNear(const btVector3& low, const btVector3& high) {
        for (auto& entry : entries) {
            if (!entry->dynamic) {
                continue;
            }
            btVector3 bodyLow;
            btVector3 bodyHigh;
            entry->object->getCollisionShape()->getAabb(entry->object->getWorldTransform(), bodyLow,
                                                        bodyHigh);
            if (TestAabbAgainstAabb2(low, high, bodyLow, bodyHigh)) {
                entry->object->activate(true);
            }
        }
    }

    void PurgeStale() {
        for (std::size_t i = 0; i < entries.size();) {
            if (entries[i]->IsStale()) {
                RemoveEntry(*entries[i]);
            } else {
                ++i;
            }
        }
    }

    // A lone collider: a level piece, a trigger volume, or something riding on a body or capsule.
    void AddSingle(Collider& collider) {
        Node& node = collider.GetNode();
        PhysicsEntry& entry = NewEntry(collider.IsTrigger() ? Kind::Trigger : Kind::Static, node);
        entry.owner = FindOwner(node);
        entry.colliders = {&collider};
        entry.colliderTokens = {collider.token_};
        entry.token = collider.token_;
        entry.synced = node.GetLocalToWorld();
        const Pose pose = Decompose(entry.synced);
        entry.shape = BuildShape(collider.GetShape(), pose.scale);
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
        AddToWorld(entry);
        collider.entry_ = &entry;
    }

    // Level pieces sleep, so that Bullet leaves their bounds alone until we move them; what rides on
    // a body or capsule moves with it every step.
    static void ApplySingleFlags(PhysicsEntry& entry) {
        int flags = entry.owner != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                           : btCollisionObject::CF_STATIC_OBJECT;
        if (entry.kind == Kind::Trigger) {
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        }
        entry.object->setCollisionFlags(flags);
        entry.object->forceActivationState(entry.owner != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }

    void AddCharacter(CharacterCapsule& capsule) {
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
        AddToWorld(entry);
        capsule.entry_ = &entry;
    }

    btTransform PlaceSingle(PhysicsEntry& entry, const Pose& pose) {
        if (!IsFinite(entry.synced)) {
            WarnPose(entry);
            return btTransform::getIdentity();
        }
        const glm::vec3& center = entry.colliders.front()->GetCenter();
        return entry.kind == Kind::Character ? PlaceCapsule(pose, center) : PlaceCollider(pose, center);
    }

    void WarnPose(PhysicsEntry& entry) {
        if (!entry.warnedPose) {
            entry.warnedPose = true;
            NS_LOG_WARN("physics: '", entry.node->GetPath(),
                        "' has a pose that is not finite; its collider stays where it was");
        }
    }

    // A body's shape: its colliders as children of a compound in the node's axes; nothing at all (the
    // body still falls) without colliders.
    void BuildBodyShape(PhysicsEntry& entry, const glm::vec3& scale) {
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
    }

    void AddBody(RigidBody& body) {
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
        AddToWorld(entry);
        for (Collider* collider : entry.colliders) {
            collider->entry_ = &entry;
        }
        body.entry_ = &entry;
        AdoptRiders(node);
    }

    // Colliders below a new body that joined before it now ride on it: they must stop colliding
    // with it and start being reported by triggers.
    void AdoptRiders(const Node& bodyNode) {
        for (auto& entry : entries) {
            if (entry->kind == Kind::Body || entry->kind == Kind::Character ||
                !IsAtOrBelow(entry->node, bodyNode)) {
                continue;
            }
            const Node* owner = FindOwner(*entry->node);
            if (owner != entry->owner) {
                RemoveFromWorld(*entry);
                entry->owner = owner;
                ApplySingleFlags(*entry);
                AddToWorld(*entry);
            }
        }
    }

    void ApplyGravity(PhysicsEntry& entry) {
        btRigidBody& rigid = *entry.AsBody();
        if (entry.body->useGravity_) {
            rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(world.getGravity());
        } else {
            rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0.0F, 0.0F, 0.0F));
        }
    }

    // Drag as the fraction Bullet takes off per second, so that a step of stepTime divides the
    // velocity by 1 + drag × stepTime.
    float DampingOf(float drag) const {
        const float perStep = 1.0F + std::max(drag, 0.0F) * stepTime;
        return std::clamp(1.0F - std::pow(perStep, -1.0F / stepTime), 0.0F, 1.0F);
    }

    void ApplyDamping(PhysicsEntry& entry) const {
        entry.AsBody()->setDamping(DampingOf(entry.body->drag_), DampingOf(entry.body->angularDrag_));
    }

    void ApplyConstraints(PhysicsEntry& entry) const {
        const int bits = entry.body->constraints_;
        const auto free = [bits](int bit) { return (bits & bit) != 0 ? 0.0F : 1.0F; };
        btRigidBody& rigid = *entry.AsBody();
        rigid.setLinearFactor(btVector3(free(RigidBody::kFreezePositionX), free(RigidBody::kFreezePositionY),
                                        free(RigidBody::kFreezePositionZ)));
        rigid.setAngularFactor(btVector3(free(RigidBody::kFreezeRotationX), free(RigidBody::kFreezeRotationY),
                                         free(RigidBody::kFreezeRotationZ)));
    }

    // Mass, kinematic state and the rest, on a body out of the world.
    void ApplyBodySettings(PhysicsEntry& entry) {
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

    void RebuildBody(PhysicsEntry& entry) {
        btRigidBody& rigid = *entry.AsBody();
        const btVector3 velocity = rigid.getLinearVelocity();
        const btVector3 spin = rigid.getAngularVelocity();
        RemoveFromWorld(entry);
        BuildBodyShape(entry, Decompose(entry.node->GetLocalToWorld()).scale);
        ApplyBodySettings(entry);
        if (entry.dynamic) {
            rigid.setLinearVelocity(velocity);
            rigid.setAngularVelocity(spin);
        }
        AddToWorld(entry);
    }

    void RebuildSingle(PhysicsEntry& entry) {
        RemoveFromWorld(entry);
        const Pose pose = Decompose(entry.node->GetLocalToWorld());
        BuiltShape shape = entry.kind == Kind::Character
                               ? BuildCharacterShape(entry.colliders.front()->GetShape())
                               : BuildShape(entry.colliders.front()->GetShape(), pose.scale);
        entry.object->setCollisionShape(shape.shape.get());
        entry.shape = std::move(shape);
        entry.object->setWorldTransform(PlaceSingle(entry, pose));
        AddToWorld(entry);
    }

    // Brings one entry to its node's pose when the node moved since the last look.
    void Push(PhysicsEntry& entry) {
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
        const glm::vec3 oldScale = Decompose(entry.synced).scale;
        entry.synced = now;
        const Pose pose = Decompose(now);
        if (entry.kind == Kind::Body) {
            if (pose.scale != oldScale) {
                RebuildBody(entry);
            }
            PlaceBody(entry, pose);
            return;
        }
        if (pose.scale != oldScale && entry.kind != Kind::Character) {
            RebuildSingle(entry);
        } else {
            entry.object->setWorldTransform(PlaceSingle(entry, pose));
            world.updateSingleAabb(entry.object.get());
        }
        if (entry.kind == Kind::Static) {
            btVector3 low;
            btVector3 high;
            entry.object->getCollisionShape()->getAabb(entry.object->getWorldTransform(), low, high);
            WakeBodiesNear(low, high);
        }
    }

    // A body put where its node is: a teleport for a dynamic one, the next target for a kinematic one.
    void PlaceBody(PhysicsEntry& entry, const Pose& pose) {
        btRigidBody& rigid = *entry.AsBody();
        const btTransform place = MakeTransform(pose.position, pose.rotation);
        rigid.setWorldTransform(place);
        if (entry.dynamic) {
            rigid.setInterpolationWorldTransform(place);
            rigid.activate(true);
        }
        world.updateSingleAabb(&rigid);
    }

    void WriteBack() {
        for (auto& entry : entries) {
            if (!entry->dynamic || entry->IsStale()) {
                continue;
            }
            const btTransform& place = entry->object->getWorldTransform();
            entry->node->SetWorldPose(ToGlm(place.getOrigin()), ToGlm(place.getRotation()));
            entry->synced = entry->node->GetLocalToWorld();
        }
    }

    bool Touching(PhysicsEntry& a, PhysicsEntry& b) {
        TouchCallback touch;
        world.contactPairTest(a.object.get(), b.object.get(), touch);
        return touch.touching;
    }

    void CollectOverlaps() {
        std::vector<Pair> now;
        for (auto& entry : entries) {
            if (entry->kind != Kind::Trigger || entry->IsStale()) {
                continue;
            }
            auto* ghost = static_cast<btGhostObject*>(entry->object.get());
            for (int i = 0; i < ghost->getNumOverlappingObjects(); ++i) {
                PhysicsEntry* other = PhysicsEntry::Of(ghost->getOverlappingObject(i));
                if (other == nullptr || !other->IsMovable() || !NeedsPair(*entry, *other)) {
                    continue;
                }
                // Two moving triggers: the one that joined first reports the pair.
                if (other->kind == Kind::Trigger && entry->IsMovable() && other->id < entry->id) {
                    continue;
                }
                if (Touching(*entry, *other)) {
                    now.push_back({entry->id, other->id, entry->token, other->token});
                }
            }
        }
        std::sort(now.begin(), now.end());
        now.erase(
            std::unique(now.begin(), now.end(), [](const Pair& a, const Pair& b) { return a.SameAs(b); }),
            now.end());
        const auto contains = [](const std::vector<Pair>& set, const Pair& pair) {
            return std::binary_search(set.begin(), set.end(), pair);
        };
        for (const Pair& pair : overlaps) {
            if (!contains(now, pair)) {
                reports.push_back({ReportKind::TriggerExit, pair.firstToken, pair.secondToken});
            }
        }
        for (const Pair& pair : now) {
            if (!contains(overlaps, pair)) {
                reports.push_back({ReportKind::TriggerEnter, pair.firstToken, pair.secondToken});
            }
        }
        for (const Pair& pair : now) {
            if (contains(overlaps, pair)) {
                reports.push_back({ReportKind::TriggerStay, pair.firstToken, pair.secondToken});
            }
        }
        overlaps = std::move(now);
    }

    void CollectContacts() {
        std::vector<Pair> now;
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            if (manifold->getNumContacts() == 0) {
                continue;
            }
            PhysicsEntry* a = PhysicsEntry::Of(manifold->getBody0());
            PhysicsEntry* b = PhysicsEntry::Of(manifold->getBody1());
            if (a == nullptr || b == nullptr || a->IsStale() || b->IsStale() || a->kind == Kind::Trigger ||
                b->kind == Kind::Trigger) {
                continue;
            }
            if (b->id < a->id) {
                std::swap(a, b);
            }
            Pair pair{a->id, b->id, a->token, b->token};
            float closest = manifold->getContactPoint(0).getDistance();
            for (int p = 1; p < manifold->getNumContacts(); ++p) {
                closest = std::min(closest, manifold->getContactPoint(p).getDistance());
            }
            if (closest <= kContactBegins || std::binary_search(contacts.begin(), contacts.end(), pair)) {
                now.push_back(std::move(pair));
            }
        }
        std::sort(now.begin(), now.end());
        now.erase(
            std::unique(now.begin(), now.end(), [](const Pair& a, const Pair& b) { return a.SameAs(b); }),
            now.end());
        for (const Pair& pair : now) {
            if (!std::binary_search(contacts.begin(), contacts.end(), pair)) {
                reports.push_back({ReportKind::ContactBegin, pair.firstToken, pair.secondToken});
            }
        }
        contacts = std::move(now);
    }

    std::optional<RaycastHit> RayTest(const glm::vec3& from, const glm::vec3& to,
                                      const QueryFilter& filter) const {
        RayCallback callback(ToBullet(from), ToBullet(to), filter);
        world.rayTest(ToBullet(from), ToBullet(to), callback);
        if (!callback.hasHit()) {
            return std::nullopt;
        }
        const PhysicsEntry* entry = PhysicsEntry::Of(callback.m_collisionObject);
        RaycastHit hit;
        hit.collider = ColliderAt(*entry, callback.part);
        hit.node = entry->node;
        hit.point = ToGlm(callback.m_hitPointWorld);
        hit.normal = glm::normalize(ToGlm(callback.m_hitNormalWorld));
        hit.distance = callback.m_closestHitFraction * glm::length(to - from);
        return hit;
    }

    std::vector<ProbeCallback::Hit> Probe(btCollisionShape& shape, const btTransform& place,
                                          const QueryFilter& filter, bool firstOnly) {
        btCollisionObject probe;
        probe.setCollisionShape(&shape);
        probe.setWorldTransform(place);
        ProbeCallback callback(probe, filter, firstOnly);
        world.contactTest(&probe, callback);
        return std::move(callback.hits);
    }
};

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
    if (!(dt > 0.0F)) {
        return;
    }
    Impl& impl = *impl_;
    impl.PurgeStale();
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
    impl.CollectOverlaps();
    impl.CollectContacts();
}

void PhysicsWorld::DispatchReports() {
    std::vector<Report> reports = std::move(impl_->reports);
    impl_->reports.clear();
    for (const Report& report : reports) {
        if (report.first->alive && report.second->alive) {
            Deliver(report.kind, *report.first, *report.second);
        }
        if (report.first->alive && report.second->alive) {
            Deliver(report.kind, *report.second, *report.first);
        }
    }
}

void PhysicsWorld::SyncTransforms() {
    impl_->PurgeStale();
    for (std::size_t i = 0; i < impl_->entries.size(); ++i) {
        impl_->Push(*impl_->entries[i]);
    }
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask,
                                                QueryTriggers triggers) const {
    const float length = glm::length(direction);
    if (!IsFinite(origin) || !std::isfinite(length) || length <= 0.0F || !(maxDistance > 0.0F)) {
        return std::nullopt;
    }
    const glm::vec3 to = origin + direction / length * std::min(maxDistance, kLongestQuery);
    return impl_->RayTest(origin, to, {mask, triggers == QueryTriggers::Collide, nullptr});
}

std::optional<RaycastHit> PhysicsWorld::Linecast(const glm::vec3& from, const glm::vec3& to, LayerMask mask,
                                                 QueryTriggers triggers) const {
    if (!IsFinite(from) || !IsFinite(to) || from == to) {
        return std::nullopt;
    }
    return impl_->RayTest(from, to, {mask, triggers == QueryTriggers::Collide, nullptr});
}

bool PhysicsWorld::CheckSphere(const glm::vec3& centre, float radius, LayerMask mask,
                               QueryTriggers triggers) const {
    if (!IsFinite(centre) || !(radius > 0.0F) || !std::isfinite(radius)) {
        return false;
    }
    btSphereShape sphere(radius);
    return !impl_
                ->Probe(sphere, MakeTransform(centre, glm::quat(1.0F, 0.0F, 0.0F, 0.0F)),
                        {mask, triggers == QueryTriggers::Collide, nullptr}, true)
                .empty();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& centre, float radius, LayerMask mask,
                                                   QueryTriggers triggers) const {
    if (!IsFinite(centre) || !(radius > 0.0F) || !std::isfinite(radius)) {
        return {};
    }
    btSphereShape sphere(radius);
    auto hits = impl_->Probe(sphere, MakeTransform(centre, glm::quat(1.0F, 0.0F, 0.0F, 0.0F)),
                             {mask, triggers == QueryTriggers::Collide, nullptr}, false);
    std::sort(hits.begin(), hits.end(), [](const ProbeCallback::Hit& a, const ProbeCallback::Hit& b) {
        return a.entry->id != b.entry->id ? a.entry->id < b.entry->id : a.part < b.part;
    });
    std::vector<Collider*> found;
    for (const auto& hit : hits) {
        Collider* collider = ColliderAt(*hit.entry, hit.part);
        if (collider != nullptr && std::find(found.begin(), found.end(), collider) == found.end()) {
            found.push_back(collider);
        }
    }
    return found;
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
            impl_->RebuildBody(entry);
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
    impl_->RebuildBody(*entry);
}

void PhysicsWorld::RefreshCollider(Collider& collider) {
    PhysicsEntry* entry = collider.entry_;
    if (entry == nullptr) {
        return;
    }
    if (entry->kind == Kind::Body) {
        impl_->RebuildBody(*entry);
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
    impl_->AddToWorld(entry);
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

std::optional<PhysicsWorld::SweepHit> PhysicsWorld::SweepCapsule(const PhysicsEntry& self,
                                                                 const glm::vec3& from, const glm::vec3& to,
                                                                 float radius, float height,
                                                                 LayerMask mask) const {
    if (from == to || !IsFinite(from) || !IsFinite(to)) {
        return std::nullopt;
    }
    btCapsuleShape shape(radius, std::max(height - 2.0F * radius, 0.0F));
    const glm::quat upright(1.0F, 0.0F, 0.0F, 0.0F);
    SweepCallback callback(ToBullet(from), ToBullet(to), {mask, false, &self});
    impl_->world.convexSweepTest(&shape, MakeTransform(from, upright), MakeTransform(to, upright), callback,
                                 0.0F);
    if (!callback.hasHit()) {
        return std::nullopt;
    }
    return SweepHit{callback.m_closestHitFraction, glm::normalize(ToGlm(callback.m_hitNormalWorld)),
                    ToGlm(callback.m_hitPointWorld)};
}

std::optional<PhysicsWorld::Penetration> PhysicsWorld::FindPenetration(const PhysicsEntry& self,
                                                                       const glm::vec3& centre, float radius,
                                                                       float height, LayerMask mask) const {
    btCapsuleShape shape(radius, std::max(height - 2.0F * radius, 0.0F));
    const auto hits = impl_->Probe(shape, MakeTransform(centre, glm::quat(1.0F, 0.0F, 0.0F, 0.0F)),
                                   {mask, false, &self}, false);
    std::optional<Penetration> deepest;
    for (const auto& hit : hits) {
        if (hit.distance < 0.0F && (!deepest || -hit.distance > deepest->depth)) {
            deepest = Penetration{hit.normal, -hit.distance};
        }
    }
    return deepest;
}

std::optional<glm::vec3> PhysicsWorld::SurfaceNormalBelow(const PhysicsEntry& self, const glm::vec3& point,
                                                          LayerMask mask) const {
    const glm::vec3 up(0.0F, kNormalProbe, 0.0F);
    const auto hit = impl_->RayTest(point + up, point - up, {mask, false, &self});
    if (!hit) {
        return std::nullopt;
    }
    return hit->normal;
}

void PhysicsWorld::PlaceCharacter(PhysicsEntry& self) {
    self.synced = self.node->GetLocalToWorld();
    self.object->setWorldTransform(impl_->PlaceSingle(self, Decompose(self.synced)));
    impl_->world.updateSingleAabb(self.object.get());
}

}  // namespace engine

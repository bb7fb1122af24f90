/*
 * Runs a Box2D world for the nodes at and below its own and keeps both sides in step. Components
 * enter and leave through Join and Leave, and an entry in Impl ties each one to its Box2D object.
 * A physics step carries outside node moves into Box2D, steps it, writes the poses back and only
 * then delivers the reports that the contact callbacks queued. Poses are measured in the world
 * node's space, so the simulation stays on a flat x-y plane however that node is placed. Entries
 * hold plain pointers, so a component must leave before it is destroyed.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <vector>

#include "engine/core/Profile.h"
#include "engine/core/Smoothing.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/Collider2DToken.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Fields.h"
#include "engine/scene/Node.h"
#include "engine/scene/ReportDelivery.h"

namespace engine {
namespace {

// Passes the Box2D solver makes in each step: more of them settle contacts and overlaps more
// exactly but cost time.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A node further than this from where the world last put it was moved by something else.
constexpr float kMovedElsewhere = 1e-4F;

b2Vec2 ToBox2D(const glm::vec2& v) {
    return {v.x, v.y};
}

glm::vec2 ToGlm(const b2Vec2& v) {
    return {v.x, v.y};
}

// A node's pose on the world's plane: x and y in the world node's space, and the turn about z.
struct PlanePose {
    glm::vec2 position{0.0F};
    float radians = 0.0F;
    float depth = 0.0F;  // z in the world node's space, kept as it is
};

PlanePose PoseIn(const Node& root, const Node& node) {
    const glm::vec3 local = root.InverseTransformPoint(node.GetWorldPosition());
    const glm::quat turn = glm::inverse(root.GetWorldRotation()) * node.GetWorldRotation();
    return {{local.x, local.y}, glm::radians(EulerDegrees(turn).z), local.z};
}

// The inverse of PoseIn for a node that lies flat on the plane. The rotation is rebuilt from the z
// turn alone, so a tilt about x or y relative to the world node is not kept.
void PlacePose(const Node& root, Node& node, const glm::vec2& position, float radians, float depth) {
    node.SetWorldPose(root.TransformPoint({position.x, position.y, depth}),
                      root.GetWorldRotation() * FromEulerDegrees({0.0F, 0.0F, glm::degrees(radians)}));
}

// The node's scale on the plane relative to the world node.
glm::vec2 ScaleIn(const Node& root, const Node& node) {
    // Local scales are multiplied from the node up to, but not including, the world node, since
    // sizes are measured in that node's space. Mirroring is dropped at the end: x scales of 2 and
    // -3 give 6.
    glm::vec2 scale(1.0F);
    for (const Node* up = &node; up != nullptr && up != &root; up = up->GetParent()) {
        scale *= glm::vec2(up->GetLocalScale());
    }
    return glm::abs(scale);
}

b2BodyType ToBox2D(RigidBody2D::Type type) {
    switch (type) {
        case RigidBody2D::Type::Kinematic:
            return b2_kinematicBody;
        case RigidBody2D::Type::Static:
            return b2_staticBody;
        case RigidBody2D::Type::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// The values index kCallIns in Deliver, so both must keep the same order.
enum class ReportKind { Exit, Enter, Stay, Contact };

struct Report {
    ReportKind kind;
    std::shared_ptr<Collider2DToken> first;
    std::shared_ptr<Collider2DToken> second;
};

// Tells one side about the other; Dispatch calls it twice for each report with the sides swapped.
// The condition is handed over as a function that reads the tokens when it is called, so a
// collider that left after the report was queued is noticed.
void Deliver(ReportKind kind, const Collider2DToken& to, const Collider2DToken& other) {
    static constexpr void (Component::*kCallIns[])(const ContactInfo&) = {
        &Component::OnTriggerExit2D, &Component::OnTriggerEnter2D, &Component::OnTriggerStay2D,
        &Component::OnContactBegin2D};
    DeliverReport(*to.node, *other.node, kCallIns[static_cast<int>(kind)],
                  [&] { return to.alive && other.alive && to.inWorld && other.inWorld; });
}

}  // namespace

// The Box2D side of the world. It exists only between OnActivate and OnDeactivate, so a null impl_
// means the world is not running.
struct PhysicsWorld2D::Impl final : public b2ContactListener {
    struct BodyEntry {
        RigidBody2D* body = nullptr;
        b2Body* box = nullptr;
        // The pose on which node and Box2D body last agreed; FollowNode compares the node with it
        // to notice moves from outside.
        PlanePose written;
    };
    struct ColliderEntry {
        Collider2D* collider = nullptr;
        b2Body* box = nullptr;  // its body's, or its own static one
        b2Fixture* fixture = nullptr;
        // Decides what DropFixture destroys: the whole static body, or just the fixture on a body
        // shared with others.
        bool ownsBody = false;
        PlanePose written;  // for a collider with a body of its own
    };
    // A touching pair with at least one trigger, kept from BeginContact to EndContact. Box2D tells
    // only of the beginning and the end, so Dispatch makes the stay reports from this list.
    struct Overlap {
        std::shared_ptr<Collider2DToken> first;
        std::shared_ptr<Collider2DToken> second;
        bool fresh = true;  // entered in the step under way: no stay report yet
    };

    Impl(Node& rootNode, const glm::vec2& gravity) : world(ToBox2D(gravity)), root(rootNode) {
        world.SetContactListener(this);
    }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;
    // Dispatch holds a copy of this flag and learns from it that a report has destroyed the Impl
    // it was running in.
    ~Impl() override { *alive = false; }

    // The fixture holds a raw pointer, which stays valid because the collider shares ownership of
    // the token and its destructor leaves the world, and so drops the fixture, before releasing
    // it.
    static Collider2DToken* TokenOf(b2Fixture* fixture) {
        // Box2D keeps a fixture's user data as an integer.
        const uintptr_t data = fixture->GetUserData().pointer;
        return reinterpret_cast<Collider2DToken*>(data);  // NOLINT(performance-no-int-to-ptr)
    }

    // Box2D calls this in the middle of its step, when bodies and fixtures may not be created or
    // destroyed. Components could do just that in answer to a report, so the report is only queued
    // here.
    void BeginContact(b2Contact* contact) override {
        Collider2DToken* a = TokenOf(contact->GetFixtureA());
        Collider2DToken* b = TokenOf(contact->GetFixtureB());
        if (!stepping || a == nullptr || b == nullptr) {
            return;
        }
        if (contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor()) {
            overlaps.push_back({a->shared_from_this(), b->shared_from_this()});
            reports.push_back({ReportKind::Enter, a->shared_from_this(), b->shared_from_this()});
        } else {
            reports.push_back({ReportKind::Contact, a->shared_from_this(), b->shared_from_this()});
        }
    }

    void EndContact(b2Contact* contact) override {
        Collider2DToken* a = TokenOf(contact->GetFixtureA());
        Collider2DToken* b = TokenOf(contact->GetFixtureB());
        if (a == nullptr || b == nullptr ||
            !(contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor())) {
            return;
        }
        // Box2D keeps the two fixtures of a contact in the same order for as long as it lasts, so
        // the pair need not be looked up the other way round.
        const auto found = std::find_if(overlaps.begin(), overlaps.end(), [a, b](const Overlap& overlap) {
            return overlap.first.get() == a && overlap.second.get() == b;
        });
        if (found == overlaps.end()) {
            return;
        }
        // Outside the step a collider is leaving: its overlaps end without reports.
        if (stepping) {
            reports.push_back({ReportKind::Exit, found->first, found->second});
        }
        overlaps.erase(found);
    }

    // The pointer returned points into the vector and is good only until a body joins or leaves.
    BodyEntry* FindBody(const RigidBody2D& body) {
        const auto found = std::find_if(bodies.begin(), bodies.end(),
                                        [&body](const BodyEntry& e) { return e.body == &body; });
        return found == bodies.end() ? nullptr : &*found;
    }
    const BodyEntry* FindBody(const RigidBody2D& body) const {
        const auto found = std::find_if(bodies.begin(), bodies.end(),
                                        [&body](const BodyEntry& e) { return e.body == &body; });
        return found == bodies.end() ? nullptr : &*found;
    }
    ColliderEntry* FindCollider(const Collider2D& collider) {
        const auto found =
            std::find_if(colliders.begin(), colliders.end(),
                         [&collider](const ColliderEntry& e) { return e.collider == &collider; });
        return found == colliders.end() ? nullptr : &*found;
    }
    // The joined body at or above the collider's node, up to the world's node.
    BodyEntry* OwnerOf(const Collider2D& collider) {
        for (const Node* up = &collider.GetNode(); up != nullptr; up = up->GetParent()) {
            if (const RigidBody2D* body = up->GetComponent<RigidBody2D>()) {
                // A body that has not joined, for example a disabled one, is passed over and the
                // search goes on further up.
                if (BodyEntry* entry = FindBody(*body)) {
                    return entry;
                }
            }
            // Tested after the lookup, so a body on the world's own node can still own colliders.
            if (up == &root) {
                break;
            }
        }
        return nullptr;
    }

    // Gives a dynamic body the mass its component asks for, while its fixtures decide the centre
    // of mass and how the mass is spread. Box2D first works these out from the fixtures' areas,
    // then the inertia is scaled by the same ratio as the mass. A 2 by 1 box at density 1 has a
    // mass of 2, so a wanted mass of 6 triples the inertia.
    void ApplyMass(BodyEntry& entry) {
        if (entry.box->GetType() != b2_dynamicBody) {
            return;
        }
        entry.box->ResetMassData();
        b2MassData mass;
        entry.box->GetMassData(&mass);
        const float wanted = std::max(entry.body->GetMass(), 1e-4F);
        // Without fixtures there may be no mass to divide by.
        if (mass.mass > 0.0F) {
            mass.I *= wanted / mass.mass;
        }
        mass.mass = wanted;
        entry.box->SetMassData(&mass);
    }

    void DropFixture(ColliderEntry& entry) {
        if (entry.fixture != nullptr) {
            b2Body* box = entry.box;
            if (entry.ownsBody) {
                world.DestroyBody(box);
            } else {
                // Box2D recomputes the mass from the remaining fixtures here, which overwrites the
                // configured mass until ApplyMass restores it.
                box->DestroyFixture(entry.fixture);
                if (BodyEntry* owner = FindBodyByBox(box)) {
                    ApplyMass(*owner);
                }
            }
        }
        entry.fixture = nullptr;
        entry.box = nullptr;
        // MakeFixture only ever sets this flag, so it must be cleared before the entry is used
        // again.
        entry.ownsBody = false;
    }

    BodyEntry* FindBodyByBox(const b2Body* box) {
        const auto found =
            std::find_if(bodies.begin(), bodies.end(), [box](const BodyEntry& e) { return e.box == box; });
        return found == bodies.end() ? nullptr : &*found;
    }

    // Builds the Box2D fixture for an entry that has none, either new or emptied by DropFixture.
    // With an owning body the shape is placed in that body's frame. Without one the entry gets a
    // static body at the node's pose, and the shape needs only its scaled offset and no angle of
    // its own.
    void MakeFixture(ColliderEntry& entry) {
        const Collider2D& collider = *entry.collider;
        const PlanePose pose = PoseIn(root, collider.GetNode());
        glm::vec2 centre = collider.GetOffset() * ScaleIn(root, collider.GetNode());
        float angle = 0.0F;
        BodyEntry* owner = OwnerOf(collider);
        if (owner != nullptr) {
            entry.box = owner->box;
            // Where the collider sits in its body's frame.
            const PlanePose body = PoseIn(root, owner->body->GetNode());
            const float c = std::cos(-body.radians);
            const float s = std::sin(-body.radians);
            const glm::vec2 rotatedOffset(
                std::cos(pose.radians) * centre.x - std::sin(pose.radians) * centre.y,
                std::sin(pose.radians) * centre.x + std::cos(pose.radians) * centre.y);
            // The distance from the body to the shape's centre is turned back by the body's angle.
            // With the body at (2, 0) turned 90 degrees and the collider at (2, 3) without an
            // offset, d is (0, 3) and the centre becomes (3, 0).
            const glm::vec2 d = pose.position + rotatedOffset - body.position;
            centre = {c * d.x - s * d.y, s * d.x + c * d.y};
            angle = pose.radians - body.radians;
        } else {
            b2BodyDef definition;
            definition.type = b2_staticBody;
            definition.position = ToBox2D(pose.position);
            definition.angle = pose.radians;
            entry.box = world.CreateBody(&definition);
            entry.ownsBody = true;
            entry.written = pose;
        }
        const Collider2DShape shape = collider.GetShape();
        const glm::vec2 scale = ScaleIn(root, collider.GetNode());
        b2PolygonShape box;
        b2CircleShape circle;
        b2FixtureDef fixture;
        if (shape.kind == Collider2DShape::Kind::Box) {
            // Box2D takes half extents: a size of (2, 1) at scale (3, 1) gives (3, 0.5). The lower
            // limit keeps a zero size or scale from making a polygon without area.
            const glm::vec2 half = glm::max(glm::abs(shape.size * scale) * 0.5F, glm::vec2(0.005F));
            box.SetAsBox(half.x, half.y, ToBox2D(centre), angle);
            fixture.shape = &box;
        } else {
            circle.m_p = ToBox2D(centre);
            // A circle cannot be stretched, so the larger scale counts: radius 0.5 at scale (1, 3)
            // becomes 1.5.
            circle.m_radius = std::max(std::abs(shape.radius) * std::max(scale.x, scale.y), 0.005F);
            fixture.shape = &circle;
        }
        // With one density for all, each fixture weighs in by its area; ApplyMass then sets the
        // total.
        fixture.density = 1.0F;
        fixture.friction = 0.4F;
        fixture.isSensor = collider.IsTrigger();
        fixture.userData.pointer = reinterpret_cast<uintptr_t>(collider.GetToken().get());
        entry.fixture = entry.box->CreateFixture(&fixture);
        if (owner != nullptr) {
            // CreateFixture has just recomputed the body's mass from the densities, so the
            // configured one must be put back.
            ApplyMass(*owner);
        }
    }

    // Moves the Box2D body to where its node now stands, when something else moved the node.
    void FollowNode(b2Body& box, const Node& node, PlanePose& written, bool wake) {
        const PlanePose pose = PoseIn(root, node);
        if (glm::distance(pose.position, written.position) > kMovedElsewhere ||
            std::abs(pose.radians - written.radians) > kMovedElsewhere) {
            // SetTransform leaves the velocity alone, so a moved body carries on with the motion
            // it had.
            box.SetTransform(ToBox2D(pose.position), pose.radians);
            if (wake) {
                box.SetAwake(true);
            }
        }
        // Taken over even without a move on the plane, so that WriteBodies puts the node back at
        // its present depth.
        written = pose;
    }

    // Teleports what was moved from outside since the last step.
    void TakeMovedNodes() {
        for (BodyEntry& entry : bodies) {
            FollowNode(*entry.box, entry.body->GetNode(), entry.written, true);
        }
        for (ColliderEntry& entry : colliders) {
            // Colliders on a rigid body are left out, since their shapes are fixed in that body's
            // frame.
            if (entry.ownsBody && entry.box != nullptr) {
                FollowNode(*entry.box, entry.collider->GetNode(), entry.written, false);
            }
        }
    }

    void WriteBodies() {
        for (BodyEntry& entry : bodies) {
            // The step does not move static or disabled bodies, so their nodes are left alone.
            if (entry.box->GetType() == b2_staticBody || !entry.box->IsEnabled()) {
                continue;
            }
            const glm::vec2 position = ToGlm(entry.box->GetPosition());
            PlacePose(root, entry.body->GetNode(), position, entry.box->GetAngle(), entry.written.depth);
            // Recorded so that the next TakeMovedNodes compares the node with the pose the
            // simulation gave it.
            entry.written.position = position;
            entry.written.radians = entry.box->GetAngle();
        }
    }

    void Dispatch() {
        for (Overlap& overlap : overlaps) {
            // A pair that began touching in this step gets its enter report alone; stay reports
            // start with the next step. Pairs that parted in this step are already off the list.
            if (!overlap.fresh) {
                reports.push_back({ReportKind::Stay, overlap.first, overlap.second});
            }
            overlap.fresh = false;
        }
        // One pass a kind keeps the order of each kind without a sort's buffer. The reports handed out
        // are a local list, since a report may switch this world off; it takes the spare list's room
        // and gives it back while the world still stands, so a step with reports allocates nothing
        // once both lists have grown.
        std::vector<Report> due;
        due.swap(spare);
        // Now due holds the queued reports, and reports has the empty buffer that came from spare.
        due.swap(reports);
        // A copy of the shared pointer, because the member goes away with Impl if a report
        // switches the world off.
        const std::shared_ptr<bool> standing = alive;
        for (const ReportKind kind :
             {ReportKind::Exit, ReportKind::Enter, ReportKind::Stay, ReportKind::Contact}) {
            for (const Report& report : due) {
                if (report.kind == kind) {
                    Deliver(report.kind, *report.first, *report.second);
                    Deliver(report.kind, *report.second, *report.first);
                }
            }
        }
        // The loop above uses only locals. Members may be touched again only once this flag shows
        // that Impl still exists.
        if (*standing) {
            due.clear();
            spare.swap(due);
        }
    }

    b2World world;
    Node& root;
    // True only inside b2World::Step. It tells real contact changes from those caused by removing
    // or rebuilding something.
    bool stepping = false;
    std::vector<BodyEntry> bodies;
    std::vector<ColliderEntry> colliders;
    std::vector<Overlap> overlaps;
    std::vector<Report> reports;
    std::vector<Report> spare;           // room for the next step's reports
    std::vector<ColliderEntry*> riders;  // a leaving body's colliders
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

PhysicsWorld2D::PhysicsWorld2D() = default;

// Clears the links back to this world, so that components which outlive it do not call into it
// later.
PhysicsWorld2D::~PhysicsWorld2D() {
    if (impl_) {
        for (const auto& entry : impl_->bodies) {
            entry.body->world_ = nullptr;
        }
        for (const auto& entry : impl_->colliders) {
            entry.collider->world_ = nullptr;
            entry.collider->GetToken()->inWorld = false;
        }
    }
}

void PhysicsWorld2D::DescribeFields(FieldVisitor& fields) {
    fields("gravity", gravity_);
}

void PhysicsWorld2D::OnActivate() {
    impl_ = std::make_unique<Impl>(GetNode(), gravity_);
    // Bodies first, so that the colliders find theirs.
    std::vector<RigidBody2D*> bodies;
    GetNode().GetComponentsInChildren(bodies);
    for (RigidBody2D* body : bodies) {
        // Components below a nested world belong to that nearer one and are skipped.
        if (body->IsActiveAndEnabled() && Above(body->GetNode()) == this) {
            Join(*body);
        }
    }
    std::vector<Collider2D*> colliders;
    GetNode().GetComponentsInChildren(colliders);
    for (Collider2D* collider : colliders) {
        if (collider->IsActiveAndEnabled() && Above(collider->GetNode()) == this) {
            Join(*collider);
        }
    }
}

void PhysicsWorld2D::OnDeactivate() {
    if (!impl_) {
        return;
    }
    for (const auto& entry : impl_->bodies) {
        entry.body->world_ = nullptr;
    }
    for (const auto& entry : impl_->colliders) {
        entry.collider->world_ = nullptr;
        // Read by the check in Deliver, so reports still waiting when the world is switched off
        // find their colliders out of it.
        entry.collider->GetToken()->inWorld = false;
    }
    // Detached first, so that no contact callback can reach Impl while it is being taken down.
    impl_->world.SetContactListener(nullptr);
    impl_.reset();
}

void PhysicsWorld2D::OnPhysicsStep(float dt) {
    NS_PROFILE_SCOPE("physics2d");
    if (!impl_ || dt <= 0.0F) {
        return;
    }
    // Must come before the step: WriteBodies would otherwise overwrite a move made from outside.
    impl_->TakeMovedNodes();
    impl_->stepping = true;
    impl_->world.Step(dt, kVelocityIterations, kPositionIterations);
    // Cleared before Dispatch, because a report may remove colliders, and the overlaps that end
    // through this must not queue exits.
    impl_->stepping = false;
    impl_->WriteBodies();
    // Comes last because a report may deactivate this world and destroy Impl.
    impl_->Dispatch();
}

void PhysicsWorld2D::SetGravity(const glm::vec2& gravity) {
    // Kept even while the world is not running, since OnActivate builds the next Impl from it.
    gravity_ = gravity;
    if (impl_) {
        impl_->world.SetGravity(ToBox2D(gravity));
    }
}

void PhysicsWorld2D::Join(RigidBody2D& body) {
    if (!impl_ || impl_->FindBody(body) != nullptr) {
        return;
    }
    const PlanePose pose = PoseIn(GetNode(), body.GetNode());
    b2BodyDef definition;
    definition.type = ToBox2D(body.GetType());
    definition.position = ToBox2D(pose.position);
    definition.angle = pose.radians;
    definition.linearDamping = body.GetLinearDrag();
    definition.angularDamping = body.GetAngularDrag();
    definition.gravityScale = body.GetGravityScale();
    definition.fixedRotation = body.HasFixedRotation();
    definition.enabled = body.IsSimulated();
    // The starting pose also goes in as the written one, so the first step does not take it for a
    // move.
    impl_->bodies.push_back({&body, impl_->world.CreateBody(&definition), pose});
    body.world_ = this;
    // Needed even before colliders move over, as a body may have none at all.
    impl_->ApplyMass(impl_->bodies.back());
    // Colliders below it that stood on their own, or on a body further up, move onto it.
    for (auto& entry : impl_->colliders) {
        // OwnerOf can find the new body only because its entry is already in the list. Colliders
        // whose nearest joined body is another one keep their fixtures.
        if (impl_->OwnerOf(*entry.collider) == &impl_->bodies.back() &&
            entry.box != impl_->bodies.back().box) {
            impl_->DropFixture(entry);
            impl_->MakeFixture(entry);
        }
    }
}

void PhysicsWorld2D::Leave(RigidBody2D& body) {
    if (!impl_) {
        return;
    }
    Impl::BodyEntry* entry = impl_->FindBody(body);
    if (entry == nullptr) {
        return;
    }
    // Kept apart from the entry, which is erased before the method ends.
    b2Body* box = entry->box;
    // The colliders it carried stay in the world on their own; the list is kept for the next body.
    std::vector<Impl::ColliderEntry*>& riders = impl_->riders;
    riders.clear();
    for (auto& collider : impl_->colliders) {
        if (collider.box == box) {
            // Box2D frees a body's fixtures together with the body, so the pointers are dropped
            // first and nobody destroys them a second time.
            collider.fixture = nullptr;  // goes with the body
            collider.box = nullptr;
            riders.push_back(&collider);
        }
    }
    impl_->world.DestroyBody(box);
    impl_->bodies.erase(impl_->bodies.begin() + (entry - impl_->bodies.data()));
    body.world_ = nullptr;
    for (Impl::ColliderEntry* rider : riders) {
        // Runs after the erase, so OwnerOf no longer finds the leaving body. A collider moves to a
        // joined body further up if there is one, and otherwise gets a static body where its node
        // stands.
        impl_->MakeFixture(*rider);
    }
    riders.clear();
}

void PhysicsWorld2D::Join(Collider2D& collider) {
    if (!impl_ || impl_->FindCollider(collider) != nullptr) {
        return;
    }
    Impl::ColliderEntry entry;
    entry.collider = &collider;
    impl_->colliders.push_back(entry);
    collider.world_ = this;
    collider.GetToken()->inWorld = true;
    // Works on the entry in the list, not on the local copy, because it stores the new body and
    // fixture there.
    impl_->MakeFixture(impl_->colliders.back());
}

void PhysicsWorld2D::Leave(Collider2D& collider) {
    if (!impl_) {
        return;
    }
    Impl::ColliderEntry* entry = impl_->FindCollider(collider);
    if (entry == nullptr) {
        return;
    }
    // Destroying the fixture ends its contacts, and EndContact then removes the collider's
    // overlaps without reports.
    impl_->DropFixture(*entry);
    impl_->colliders.erase(impl_->colliders.begin() + (entry - impl_->colliders.data()));
    collider.world_ = nullptr;
    collider.GetToken()->inWorld = false;
}

// Replaces the fixture instead of changing it, as Box2D copies the shape when a fixture is made.
// Overlaps end silently with the old fixture, so a pair that still touches is reported as entering
// again in the next step.
void PhysicsWorld2D::Rebuild(Collider2D& collider) {
    if (impl_) {
        if (Impl::ColliderEntry* entry = impl_->FindCollider(collider)) {
            impl_->DropFixture(*entry);
            impl_->MakeFixture(*entry);
        }
    }
}

void PhysicsWorld2D::BodyChanged(RigidBody2D& body) {
    if (!impl_) {
        return;
    }
    if (Impl::BodyEntry* entry = impl_->FindBody(body)) {
        entry->box->SetGravityScale(body.GetGravityScale());
        entry->box->SetLinearDamping(body.GetLinearDrag());
        // Disabling a body destroys its contacts, which ends its overlaps without exit reports.
        entry->box->SetEnabled(body.IsSimulated());
        impl_->ApplyMass(*entry);
    }
}

glm::vec2 PhysicsWorld2D::GetVelocity(const RigidBody2D& body) const {
    const Impl::BodyEntry* entry = impl_ ? impl_->FindBody(body) : nullptr;
    return entry != nullptr ? ToGlm(entry->box->GetLinearVelocity()) : glm::vec2(0.0F);
}

void PhysicsWorld2D::SetVelocity(const RigidBody2D& body, const glm::vec2& velocity) {
    if (Impl::BodyEntry* entry = impl_ ? impl_->FindBody(body) : nullptr) {
        entry->box->SetLinearVelocity(ToBox2D(velocity));
        // Box2D wakes a body by itself only for a velocity other than zero; this covers zero as
        // well.
        entry->box->SetAwake(true);
    }
}

float PhysicsWorld2D::GetAngularVelocity(const RigidBody2D& body) const {
    const Impl::BodyEntry* entry = impl_ ? impl_->FindBody(body) : nullptr;
    // Box2D works in radians, callers in degrees: half a turn per second is pi there and 180 here.
    return entry != nullptr ? glm::degrees(entry->box->GetAngularVelocity()) : 0.0F;
}

void PhysicsWorld2D::SetAngularVelocity(const RigidBody2D& body, float degreesPerSecond) {
    if (Impl::BodyEntry* entry = impl_ ? impl_->FindBody(body) : nullptr) {
        entry->box->SetAngularVelocity(glm::radians(degreesPerSecond));
        entry->box->SetAwake(true);
    }
}

void PhysicsWorld2D::AddForce(const RigidBody2D& body, const glm::vec2& force, ForceMode2D mode) {
    if (Impl::BodyEntry* entry = impl_ ? impl_->FindBody(body) : nullptr) {
        // An impulse changes the velocity at once, a force acts over the next step. On a mass of
        // 2, an impulse of 6 adds 3 to the velocity, while a force of 6 adds 0.06 over a step of
        // 0.02 seconds.
        if (mode == ForceMode2D::Impulse) {
            entry->box->ApplyLinearImpulseToCenter(ToBox2D(force), true);
        } else {
            entry->box->ApplyForceToCenter(ToBox2D(force), true);
        }
    }
}

// The search starts at the node itself and the nearest world wins, which gives a nested world all
// that lies below it.
PhysicsWorld2D* PhysicsWorld2D::Above(const Node& node) {
    for (const Node* up = &node; up != nullptr; up = up->GetParent()) {
        if (PhysicsWorld2D* world = up->GetComponent<PhysicsWorld2D>()) {
            return world;
        }
    }
    return nullptr;
}

}  // namespace engine

// The 2D physics of a minigame's play area: bodies falling and resting on the plane of a world node
// placed anywhere in 3D, trigger and contact reports to both sides after the step, forces and the
// simulation switch, teleports, switching the world off and on, and two runs alike.
#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Smoothing.h"
#include "engine/physics2d/Collider2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"
#include "engine/physics2d/RigidBody2D.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "tests/support/AllocationCounter.h"

namespace engine::test {
namespace {

// Writes what a node hears from the 2D physics into a shared log: "<node> enter <other>".
class Recorder final : public Component {
public:
    explicit Recorder(std::vector<std::string>& log) : log_(log) {}
    void OnTriggerEnter2D(const ContactInfo& contact) override { Write("enter", contact); }
    void OnTriggerStay2D(const ContactInfo& contact) override { Write("stay", contact); }
    void OnTriggerExit2D(const ContactInfo& contact) override { Write("exit", contact); }
    void OnContactBegin2D(const ContactInfo& contact) override { Write("contact", contact); }

private:
    void Write(const char* what, const ContactInfo& contact) {
        log_.push_back(GetNode().GetName() + " " + what + " " + contact.other->GetName());
    }
    std::vector<std::string>& log_;
};

// Destroys the other side of the first trigger it enters, at once.
class Destroyer final : public Component {
public:
    void OnTriggerEnter2D(const ContactInfo& contact) override {
        if (!done_) {
            done_ = true;
            GetWorld().DestroyImmediate(*contact.other);
        }
    }

private:
    bool done_ = false;
};

// Counts the reports it hears, without a log that would grow.
class Counter final : public Component {
public:
    void OnTriggerEnter2D(const ContactInfo& contact) override { (void)contact, ++heard; }
    void OnTriggerStay2D(const ContactInfo& contact) override { (void)contact, ++heard; }
    int heard = 0;
};

class PhysicsWorld2DTest : public ::testing::Test {
protected:
    // The play area stands at (10, 2, 5), turned a quarter about y, as a screen in the building would.
    PhysicsWorld2DTest() : root(world.CreateRoot("Minigame")) {
        root.SetLocalPosition({10.0F, 2.0F, 5.0F});
        root.SetLocalRotation(FromEulerDegrees({0.0F, 90.0F, 0.0F}));
        physics = &root.AddComponent<PhysicsWorld2D>();
    }
    Node& Add(const char* name, const glm::vec2& at, Node* parent = nullptr) {
        Node& node = world.CreateChild(parent != nullptr ? *parent : root, name);
        node.SetLocalPosition({at.x, at.y, 0.0F});
        return node;
    }
    BoxCollider2D& Box(Node& node, const glm::vec2& size, bool trigger = false) {
        auto box = std::make_unique<BoxCollider2D>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return static_cast<BoxCollider2D&>(node.AddComponent(std::move(box)));
    }
    RigidBody2D& Body(Node& node) { return node.AddComponent<RigidBody2D>(); }
    void AddFloor() { Box(Add("Floor", {0.0F, -0.5F}), {20.0F, 1.0F}); }
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            world.RunFrame(1);
        }
    }
    static glm::vec2 OnPlane(const Node& node) {
        return {node.GetLocalPosition().x, node.GetLocalPosition().y};
    }

    World world;
    Node& root;
    PhysicsWorld2D* physics = nullptr;
};

TEST_F(PhysicsWorld2DTest, ABodyFallsAndRestsOnTheFloorOnThePlaneOfItsWorld) {
    AddFloor();
    Node& crate = Add("Crate", {1.0F, 3.0F});
    Box(crate, {1.0F, 1.0F});
    RigidBody2D& body = Body(crate);
    Steps(10);
    EXPECT_LT(OnPlane(crate).y, 3.0F);
    EXPECT_LT(body.GetVelocity().y, -1.0F);
    Steps(200);
    EXPECT_NEAR(OnPlane(crate).y, 0.5F, 0.02F);
    EXPECT_NEAR(OnPlane(crate).x, 1.0F, 1e-3F);
    // The plane's x runs along the world's -z here: the crate stands 1 unit from the root that way.
    const glm::vec3 at = crate.GetWorldPosition();
    EXPECT_NEAR(at.x, 10.0F, 1e-3F);
    EXPECT_NEAR(at.y, 2.5F, 0.02F);
    EXPECT_NEAR(at.z, 5.0F - 1.0F, 1e-3F);
}

TEST_F(PhysicsWorld2DTest, TriggersReportEnterStayAndExitToBothSidesAfterTheStep) {
    std::vector<std::string> log;
    Node& strip = Add("Strip", {0.0F, 0.0F});
    Box(strip, {4.0F, 0.2F}, true);
    strip.AddComponent<Recorder>(log);
    Node& ball = Add("Ball", {0.0F, 1.0F});
    ball.AddComponent<CircleCollider2D>();
    Body(ball);
    ball.AddComponent<Recorder>(log);
    Steps(120);
    ASSERT_GE(log.size(), 6U);
    EXPECT_EQ(log[0], "Strip enter Ball");
    EXPECT_EQ(log[1], "Ball enter Strip");
    EXPECT_EQ(log[2], "Strip stay Ball");
    EXPECT_EQ(log[3], "Ball stay Strip");
    EXPECT_EQ(log[log.size() - 2], "Strip exit Ball");
    EXPECT_EQ(log.back(), "Ball exit Strip");
    EXPECT_EQ(std::count(log.begin(), log.end(), "Ball enter Strip"), 1);
}

// A minigame's steady frame: a runner standing in a trigger strip hears it every step; once the report
// lists have grown, a step allocates nothing (it used to: the sort's buffer and a new list each step).
TEST_F(PhysicsWorld2DTest, StepsWithReportsAllocateNothingOnceWarmedUp) {
    Node& strip = Add("Strip", {0.0F, 0.0F});
    Box(strip, {4.0F, 1.0F}, true);
    Node& runner = Add("Runner", {0.0F, 0.0F});
    runner.AddComponent<CircleCollider2D>();
    Body(runner).SetGravityScale(0.0F);
    Counter& heard = runner.AddComponent<Counter>();
    Steps(20);
    ASSERT_GT(heard.heard, 10);
    AllocationCounter counter;
    counter.Start();
    Steps(50);
    EXPECT_EQ(counter.Stop(), 0U) << AllocationCounter::Method();
    EXPECT_GT(heard.heard, 60);
}

TEST_F(PhysicsWorld2DTest, ASolidContactBeginsOnceForBothSides) {
    std::vector<std::string> log;
    AddFloor();
    root.GetChild(0).AddComponent<Recorder>(log);
    Node& crate = Add("Crate", {0.0F, 1.0F});
    Box(crate, {0.5F, 0.5F});
    Body(crate);
    crate.AddComponent<Recorder>(log);
    Steps(150);
    EXPECT_EQ(log, (std::vector<std::string>{"Floor contact Crate", "Crate contact Floor"}));
}

TEST_F(PhysicsWorld2DTest, ForcesDragGravityScaleAndTheSimulationSwitch) {
    Node& puck = Add("Puck", {0.0F, 0.0F});
    puck.AddComponent<CircleCollider2D>();
    RigidBody2D& body = Body(puck);
    body.SetGravityScale(0.0F);
    body.AddForce({4.0F, 0.0F}, ForceMode2D::Impulse);  // mass 1
    Steps(1);
    EXPECT_NEAR(body.GetVelocity().x, 4.0F, 1e-3F);
    Steps(49);
    EXPECT_NEAR(OnPlane(puck).x, 4.0F, 0.05F);
    EXPECT_NEAR(OnPlane(puck).y, 0.0F, 1e-4F);

    body.SetSimulated(false);
    const glm::vec2 at = OnPlane(puck);
    Steps(50);
    EXPECT_EQ(OnPlane(puck), at);
    body.SetSimulated(true);
    body.SetGravityScale(1.0F);
    Steps(50);
    EXPECT_LT(OnPlane(puck).y, -1.0F);
}

TEST_F(PhysicsWorld2DTest, MassAndDragChangeWhileTheBodyIsInTheWorld) {
    Node& heavy = Add("Heavy", {0.0F, 0.0F});
    heavy.AddComponent<CircleCollider2D>();
    RigidBody2D& body = Body(heavy);
    body.SetGravityScale(0.0F);
    Node& free = Add("Free", {0.0F, 5.0F});
    free.AddComponent<CircleCollider2D>();
    RigidBody2D& control = Body(free);
    control.SetGravityScale(0.0F);
    Steps(1);
    body.SetMass(4.0F);
    EXPECT_FLOAT_EQ(body.GetMass(), 4.0F);
    body.AddForce({4.0F, 0.0F}, ForceMode2D::Impulse);
    control.AddForce({1.0F, 0.0F}, ForceMode2D::Impulse);
    Steps(1);
    EXPECT_NEAR(body.GetVelocity().x, 1.0F, 1e-3F) << "four times the mass, a quarter of the speed";
    body.SetLinearDrag(5.0F);
    Steps(50);
    EXPECT_LT(body.GetVelocity().x, 0.5F * control.GetVelocity().x) << "the drag slows it down";
    EXPECT_NEAR(control.GetVelocity().x, 1.0F, 1e-3F);
}

// A load on a hook: it hangs without simulation and touches nothing while its holder moves, then is let
// go (collider on, simulated, moved to the play area keeping where it is) and falls from that spot.
TEST_F(PhysicsWorld2DTest, AHangingLoadFollowsItsHookAndFallsFromWhereItWasLetGo) {
    std::vector<std::string> log;
    AddFloor();
    Node& hook = Add("Hook", {0.0F, 4.0F});
    Node& load = Add("Load", {0.0F, -0.5F}, &hook);
    BoxCollider2D& box = Box(load, {1.0F, 1.0F});
    box.SetEnabled(false);
    RigidBody2D& body = Body(load);
    body.SetSimulated(false);
    load.AddComponent<Recorder>(log);
    for (int i = 1; i <= 20; ++i) {
        hook.SetLocalPosition({0.1F * static_cast<float>(i), 4.0F, 0.0F});
        Steps(1);
        ASSERT_NEAR(OnPlane(load).x, 0.0F, 1e-5F) << "it stays where its hook carries it";
        ASSERT_NEAR(load.GetWorldPosition().z, 5.0F - 0.1F * static_cast<float>(i), 1e-4F);
    }
    box.SetEnabled(true);
    body.SetSimulated(true);
    load.SetParent(&root, true);
    EXPECT_NEAR(OnPlane(load).x, 2.0F, 1e-4F);
    EXPECT_NEAR(OnPlane(load).y, 3.5F, 1e-4F);
    Steps(200);
    EXPECT_NEAR(OnPlane(load).x, 2.0F, 1e-3F);
    EXPECT_NEAR(OnPlane(load).y, 0.5F, 0.02F);
    EXPECT_EQ(log, std::vector<std::string>{"Load contact Floor"});
}

TEST_F(PhysicsWorld2DTest, MovingANodeTeleportsItsBody) {
    AddFloor();
    Node& crate = Add("Crate", {0.0F, 3.0F});
    Box(crate, {1.0F, 1.0F});
    Body(crate);
    Steps(200);
    crate.SetLocalPosition({5.0F, 4.0F, 0.0F});
    Steps(1);
    EXPECT_NEAR(OnPlane(crate).x, 5.0F, 1e-3F);
    EXPECT_GT(OnPlane(crate).y, 3.9F);
    Steps(200);
    EXPECT_NEAR(OnPlane(crate).y, 0.5F, 0.02F);
}

TEST_F(PhysicsWorld2DTest, SwitchedOffTheWorldLetsGoAndTakesItsBodiesBack) {
    AddFloor();
    Node& crate = Add("Crate", {0.0F, 3.0F});
    Box(crate, {1.0F, 1.0F});
    RigidBody2D& body = Body(crate);
    Steps(10);
    physics->SetEnabled(false);
    EXPECT_FALSE(body.IsInWorld());
    const glm::vec2 at = OnPlane(crate);
    Steps(50);
    EXPECT_EQ(OnPlane(crate), at);
    physics->SetEnabled(true);
    EXPECT_TRUE(body.IsInWorld());
    Steps(200);
    EXPECT_NEAR(OnPlane(crate).y, 0.5F, 0.02F);
}

TEST_F(PhysicsWorld2DTest, AReportMayDestroyTheOtherSide) {
    std::vector<std::string> log;
    Node& strip = Add("Strip", {0.0F, 0.0F});
    Box(strip, {4.0F, 0.2F}, true);
    strip.AddComponent<Destroyer>();
    strip.AddComponent<Recorder>(log);
    Node& ball = Add("Ball", {0.0F, 1.0F});
    ball.AddComponent<CircleCollider2D>();
    Body(ball);
    ball.AddComponent<Recorder>(log);
    Steps(120);
    EXPECT_EQ(root.GetChildCount(), 1U);
    EXPECT_TRUE(log.empty());  // the destroyer came first on the strip; nothing heard of a ball gone
}

std::vector<glm::vec2> RunPile() {
    World world;
    Node& root = world.CreateRoot("Minigame");
    root.AddComponent<PhysicsWorld2D>();
    Node& floor = world.CreateChild(root, "Floor");
    floor.SetLocalPosition({0.0F, -0.5F, 0.0F});
    floor.AddComponent<BoxCollider2D>().SetSize({20.0F, 1.0F});
    std::vector<Node*> crates;
    for (int i = 0; i < 12; ++i) {
        Node& crate = world.CreateChild(root, "Crate");
        crate.SetLocalPosition({0.3F * static_cast<float>(i % 3), 1.0F + 0.6F * static_cast<float>(i), 0.0F});
        crate.AddComponent<BoxCollider2D>().SetSize({0.5F, 0.5F});
        crate.AddComponent<RigidBody2D>();
        crates.push_back(&crate);
    }
    std::vector<glm::vec2> positions;
    for (int step = 0; step < 300; ++step) {
        world.RunFrame(1);
        for (const Node* crate : crates) {
            positions.emplace_back(crate->GetLocalPosition().x, crate->GetLocalPosition().y);
        }
    }
    return positions;
}

TEST(PhysicsWorld2DDeterminism, TwoRunsOfAPileAreAlike) {
    const std::vector<glm::vec2> first = RunPile();
    const std::vector<glm::vec2> second = RunPile();
    ASSERT_EQ(first.size(), second.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << i;
    }
}

}  // namespace
}  // namespace engine::test

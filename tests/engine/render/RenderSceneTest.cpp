// What the renderer draws follows what is active and enabled, without walking the world: renderables,
// lights, cameras and settings join and leave as they are switched, moved, re-parented and destroyed,
// the draw order holds, either side may go first, and the null device spends nothing per object.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/string_cast.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/RenderScene.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererFeature.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "tests/engine/render/RecordingRenderDevice.h"
#include "tests/engine/render/SceneFixture.h"
#include "tests/support/AllocationCounter.h"

namespace {

using render_test::RecordingRenderDevice;
using render_test::Scene;

// Positions drawn by the lit shader (the boxes), sorted so that sets compare.
std::vector<glm::vec3> Sorted(std::vector<glm::vec3> positions) {
    // Compares x, then y, then z, since glm vectors have no ordering of their own. For example (0,
    // 1, 8) comes before (1, 0, 6) because x decides first. The argument is a copy, so the
    // caller's order is kept.
    std::sort(positions.begin(), positions.end(), [](const glm::vec3& a, const glm::vec3& b) {
        return a.x != b.x ? a.x < b.x : (a.y != b.y ? a.y < b.y : a.z < b.z);
    });
    return positions;
}

// Text for a failure message; with nothing drawn it is empty.
std::string Show(const std::vector<glm::vec3>& positions) {
    std::string out;
    for (const glm::vec3& p : positions) {
        out += glm::to_string(p) + " ";
    }
    return out;
}

// A camera at the origin looking along +z, boxes A and C at the top level and B under the node "Group",
// all ahead of it; then one change, a frame, and the boxes that should be drawn.
struct MembershipCase {
    // Becomes part of the test's name, so it must be unique in the list and hold just letters,
    // digits or underscores.
    const char* name;
    // Gets the scene as well as the world, because some changes render a frame halfway or add a
    // box.
    std::function<void(Scene&, engine::World&)> change;
    // May be listed in any order: the test sorts both sides before comparing.
    std::vector<glm::vec3> drawn;
};

class Membership : public Scene, public testing::WithParamInterface<MembershipCase> {
protected:
    Membership() {
        CameraAt("Camera", {0, 0, 0});
        Box("A", {0, 0, 5});
        engine::Node& group = Add("Group", {0, 0, 0});
        Box("B", {1, 0, 6}, {"Wall"}, &group);
        Box("C", {-1, 0, 7});
        // Starts inactive, as the place boxes are moved to or added under. Like "Group" it stands
        // at the origin, so a box moved between them and the top level keeps its position.
        Add("Shelf", {0, 0, 0}).SetActive(false);
    }
};

// The path must name a node that exists at that moment, since the result is dereferenced directly.
// After a move the new path counts: B is "Group/B" first and "Shelf/B" later.
engine::Node& At(engine::World& world, const char* path) {
    return *world.FindPath(path);
}

// Each case lists the boxes left after its change. Moving "Group" by (0, 2, 0), for instance,
// takes B from (1, 0, 6) to (1, 2, 6), although B's own local position never changes.
std::vector<MembershipCase> MembershipCases() {
    const glm::vec3 a{0, 0, 5};
    const glm::vec3 b{1, 0, 6};
    const glm::vec3 c{-1, 0, 7};
    return {
        {"NothingChanged", [](Scene&, engine::World&) {}, {c, a, b}},
        {"RendererDisabled",
         [](Scene&, engine::World& w) { At(w, "A").GetComponent<engine::MeshRenderer>()->SetEnabled(false); },
         {c, b}},
        {"NodeDeactivated", [](Scene&, engine::World& w) { At(w, "A").SetActive(false); }, {c, b}},
        {"ParentDeactivated", [](Scene&, engine::World& w) { At(w, "Group").SetActive(false); }, {c, a}},
        {"SwitchedOffAndOnAgain",
         [](Scene& scene, engine::World& w) {
             // The frame between the two switches lets the renderer meet the group while it is
             // off; without it the case would not show that B comes back after a frame in which it
             // was missing.
             At(w, "Group").SetActive(false);
             scene.renderer.Render(w);
             At(w, "Group").SetActive(true);
         },
         {c, a, b}},
        {"DestroyedAtTheEndOfTheFrame",
         [](Scene&, engine::World& w) {
             // Destroy takes effect at the end of a frame, so a frame of zero length is run before
             // the drawing is checked.
             w.Destroy(At(w, "A"));
             w.RunFrame(0);
         },
         {c, b}},
        {"ParentDestroyedAtOnce",
         [](Scene&, engine::World& w) { w.DestroyImmediate(At(w, "Group")); },
         {c, a}},
        {"MovedUnderAnInactiveNode",
         [](Scene&, engine::World& w) { At(w, "Group/B").SetParent(&At(w, "Shelf"), false); },
         {c, a}},
        {"MovedFromAnInactiveNodeToTheTop",
         [](Scene&, engine::World& w) {
             // Both moves happen with no frame between them, so the renderer must end up with B's
             // final state, not with the inactive stop on the way.
             At(w, "Group/B").SetParent(&At(w, "Shelf"), false);
             At(w, "Shelf/B").SetParent(nullptr, false);
         },
         {c, a, b}},
        {"AddedToAnInactiveNodeThatIsThenActivated",
         [](Scene& scene, engine::World& w) {
             // D is added and a frame is drawn while its parent is off. Activating the parent must
             // then bring in a box that has never been drawn.
             scene.Box("D", {0, 1, 8}, {"Wall"}, &At(w, "Shelf"));
             scene.renderer.Render(w);
             At(w, "Shelf").SetActive(true);
         },
         {c, a, {0, 1, 8}, b}},
        {"NodeMoved",
         [](Scene&, engine::World& w) {
             At(w, "A").SetLocalPosition({0, -1, 5});
         },
         {c, {0, -1, 5}, b}},
        {"ParentMoved",
         [](Scene&, engine::World& w) {
             At(w, "Group").SetLocalPosition({0, 2, 0});
         },
         {c, a, {1, 2, 6}}},
    };
}

TEST_P(Membership, TheFrameDrawsWhatIsActiveAndEnabledWhereItIsNow) {
    // Lets the renderer take in the starting state, so that the change has to update it rather
    // than be part of the first look.
    renderer.Render(world);  // the first frame, before the change
    GetParam().change(*this, world);
    // Empties the list of what the first frame, and any frame inside the change, wrote down. The
    // device records from its creation, so the boxes would otherwise appear more than once.
    Device().Record();
    renderer.Render(world);
    const std::vector<glm::vec3> drawn = Sorted(Device().PositionsOf("Lit"));
    EXPECT_EQ(drawn, Sorted(GetParam().drawn)) << Show(drawn);
}

INSTANTIATE_TEST_SUITE_P(Changes, Membership, testing::ValuesIn(MembershipCases()),
                         [](const testing::TestParamInfo<MembershipCase>& param) {
                             // Replaces the numeric suffix, so a failure names its case.
                             return param.param.name;
                         });

// Things placed ahead of a camera at the origin (creation order is list order), and the order the
// camera draws them in.
struct Placed {
    glm::vec3 position;
    bool sprite = false;  // a transparent sprite, else an opaque box
    // Read for sprites; a box ignores it.
    int sortingOrder = 0;
};

struct OrderCase {
    const char* name;
    std::vector<Placed> placed;
    // Compared as it stands, unlike the membership cases, because here the sequence is what is
    // tested.
    std::vector<glm::vec3> order;
};

class DrawOrder : public Scene, public testing::WithParamInterface<OrderCase> {};

// In "SortingOrderBeforeDistance" the sprites at z 3 and 6 have order 0 and the one at z 9 has
// order 1. Order 0 goes first, far to near, giving 6 then 3, and 9 comes last although it is the
// farthest. The two cases of equal distance swap which box is created first, so a tie decided by x
// instead of creation would fail one of them.
std::vector<OrderCase> OrderCases() {
    return {
        {"OpaqueFrontToBack", {{{0, 0, 9}}, {{0, 0, 3}}, {{0, 0, 6}}}, {{0, 0, 3}, {0, 0, 6}, {0, 0, 9}}},
        {"TransparentBackToFront",
         {{{0, 0, 3}, true}, {{0, 0, 9}, true}, {{0, 0, 6}, true}},
         {{0, 0, 9}, {0, 0, 6}, {0, 0, 3}}},
        {"SortingOrderBeforeDistance",
         {{{0, 0, 3}, true, 0}, {{0, 0, 9}, true, 1}, {{0, 0, 6}, true, 0}},
         {{0, 0, 6}, {0, 0, 3}, {0, 0, 9}}},
        {"OpaqueBeforeTransparent", {{{0, 0, 3}, true}, {{0, 0, 9}}}, {{0, 0, 9}, {0, 0, 3}}},
        {"EqualDistancesInCreationOrder", {{{1, 0, 5}}, {{-1, 0, 5}}}, {{1, 0, 5}, {-1, 0, 5}}},
        {"EqualDistancesInCreationOrderMirrored", {{{-1, 0, 5}}, {{1, 0, 5}}}, {{-1, 0, 5}, {1, 0, 5}}},
    };
}

TEST_P(DrawOrder, FollowsQueueDistanceAndSortingOrder) {
    CameraAt("Camera", {0, 0, 0});
    int index = 0;
    for (const Placed& placed : GetParam().placed) {
        // The running number keeps the names apart and follows the order of creation, which
        // decides ties.
        const std::string name = "Thing" + std::to_string(index++);
        if (placed.sprite) {
            auto& sprite = Add(name, placed.position).AddComponent<engine::SpriteRenderer>();
            sprite.sortingOrder = placed.sortingOrder;
        } else {
            Box(name, placed.position);
        }
    }
    Device().Record();
    renderer.Render(world);
    std::vector<glm::vec3> drawn;
    for (const RecordingRenderDevice::Drawn& draw : Device().draws) {
        // A full-screen pass has no mesh, and its recorded position stays at (0, 0, 0), so it
        // would look like an object at the origin.
        if (draw.mesh != "full screen") {
            drawn.push_back(draw.position);
        }
    }
    EXPECT_EQ(drawn, GetParam().order) << Show(drawn);
}

INSTANTIATE_TEST_SUITE_P(Cases, DrawOrder, testing::ValuesIn(OrderCases()),
                         [](const testing::TestParamInfo<OrderCase>& param) { return param.param.name; });

TEST_F(Scene, CamerasDrawTextureCamerasFirstThenByDepthThenInCreationOrder) {
    // Each camera sees one layer, with one box on it: the boxes' order is the cameras' order.
    const char* layers[] = {"Late", "Deep", "Early", "Texture"};
    // Box i stands at x = i on its own layer: Late 0, Deep 1, Early 2, Texture 3. The x of a
    // recorded draw thus tells which camera made it.
    for (int i = 0; i < 4; ++i) {
        Box(std::string("Box") + layers[i], {static_cast<float>(i), 0, 5})
            .GetNode()
            .SetLayer(world.LayerIndex(layers[i]));
    }
    // The node is switched off while the lens is set up, so the camera becomes active with its
    // mask and depth already in place.
    auto camera = [&](const char* layer, int depth) -> engine::Camera& {
        engine::Node& node = Add(std::string("Camera") + layer, {0, 0, 0});
        node.SetActive(false);
        auto& lens = node.AddComponent<engine::Camera>();
        lens.cullingMask = {layer};
        lens.depth = depth;
        node.SetActive(true);
        return lens;
    };
    // "Early" and "Late" share depth 0 and differ in creation order, while their boxes were made
    // the other way round. The result can therefore come from the cameras alone.
    camera("Early", 0);
    camera("Deep", 5);
    camera("Late", 0);
    // Made last and given the greatest depth, yet expected first, because it draws into a texture
    // that others may show.
    camera("Texture", 9).SetTargetTexture(renderer.GetResources().GetRenderTexture("Monitor"));
    Device().Record();
    renderer.Render(world);
    // By x this reads 3 for the texture camera, 2 and 0 for the two at depth 0 in creation order,
    // then 1 for depth 5.
    EXPECT_EQ(Device().PositionsOf("Lit"),
              (std::vector<glm::vec3>{{3, 0, 5}, {2, 0, 5}, {0, 0, 5}, {1, 0, 5}}));
    EXPECT_EQ(renderer.GetStats().cameras, 4);

    // Switching off one camera must remove its draw and its count while the order of the other
    // three holds.
    world.FindPath("CameraDeep")->GetComponent<engine::Camera>()->SetEnabled(false);
    Device().Record();
    renderer.Render(world);
    EXPECT_EQ(Device().PositionsOf("Lit"), (std::vector<glm::vec3>{{3, 0, 5}, {2, 0, 5}, {0, 0, 5}}));
    EXPECT_EQ(renderer.GetStats().cameras, 3);
}

TEST_F(Scene, LightsAndSettingsCountWhileActiveAndEnabled) {
    CameraAt("Camera", {0, 0, 0});
    Box("Box", {0, 0, 5});
    engine::Light& near = Add("Near", {0, 1, 5}).AddComponent<engine::Light>();
    engine::Light& far = Add("Far", {0, -1, 5}).AddComponent<engine::Light>();
    engine::Node& moods = Add("Moods", {0, 0, 0});
    auto& first = moods.AddComponent<engine::RenderSettings>();
    // Red here and green below, so the ambient colour of a draw tells which settings are in force.
    first.ambientColor = {0.5F, 0.0F, 0.0F, 1.0F};
    auto& second = moods.AddComponent<engine::RenderSettings>();
    second.ambientColor = {0.0F, 0.5F, 0.0F, 1.0F};
    // Each call clears the list, renders a new frame and returns a copy of its first draw, so the
    // result survives the next clearing. With nothing drawn, at(0) throws and the test fails.
    auto drawn = [&] {
        Device().Record();
        renderer.Render(world);
        return Device().draws.at(0);
    };
    EXPECT_EQ(drawn().lights, 2);
    EXPECT_EQ(drawn().ambient, glm::vec3(0.5F, 0.0F, 0.0F)) << "the settings created first count";

    // This step switches single components; the next one switches whole nodes. Both ways must take
    // effect in the following frame.
    near.SetEnabled(false);
    first.SetEnabled(false);
    EXPECT_EQ(drawn().lights, 1);
    EXPECT_EQ(drawn().ambient, glm::vec3(0.0F, 0.5F, 0.0F));

    // The near light is still disabled, so no light is left. The second settings are still
    // enabled, but their node is off, and that is enough to take them out.
    far.GetNode().SetActive(false);
    moods.SetActive(false);
    EXPECT_EQ(drawn().lights, 0);
    EXPECT_EQ(drawn().ambient, glm::vec3(0.05F)) << "without settings, the faint default";

    // The far light's node stays off, hence one light. The first settings are enabled while their
    // node is still inactive and return with it.
    near.SetEnabled(true);
    first.SetEnabled(true);
    moods.SetActive(true);
    EXPECT_EQ(drawn().lights, 1);
    EXPECT_EQ(drawn().ambient, glm::vec3(0.5F, 0.0F, 0.0F)) << "the first is first again once back";
}

// Holds neither renderer nor world, so that each test can own them by pointer and choose which one
// is destroyed first.
class Lifetimes : public testing::Test {
protected:
    static std::unique_ptr<engine::Renderer> MakeRenderer() {
        return std::make_unique<engine::Renderer>(
            std::make_unique<RecordingRenderDevice>(),
            engine::RendererConfig{std::filesystem::path(NS_SOURCE_DIR) / "content", {}});
    }
    // Puts the renderer in the world's services before it adds a component. The distance z marks
    // the world's box, so that a recorded position tells which world it came from.
    static void Furnish(engine::World& world, engine::Renderer& renderer, float z) {
        world.GetServices().renderer = &renderer;
        world.CreateRoot("Camera").AddComponent<engine::Camera>();
        engine::Node& box = world.CreateRoot("Box");
        box.SetLocalPosition({0, 0, z});
        box.AddComponent<engine::MeshRenderer>().materials = {"Wall"};
    }
};

TEST_F(Lifetimes, TheRendererMayGoBeforeItsWorld) {
    auto renderer = MakeRenderer();
    auto world = std::make_unique<engine::World>();
    Furnish(*world, *renderer, 5.0F);
    renderer->Render(*world);
    // The camera and the box are still active here, so the renderer goes while the world's
    // components are joined to it.
    renderer.reset();
    // The services hold a plain pointer, which would otherwise still point to the destroyed
    // renderer.
    world->GetServices().renderer = nullptr;
    // Leaving a renderer that is gone touches nothing of it (the sanitizer watches).
    world->FindPath("Box")->SetActive(false);
    // After the deactivated box this is a second way of leaving, and the end of the world below is
    // a third.
    world->DestroyImmediate(*world->FindPath("Camera"));
    world.reset();
}

TEST_F(Lifetimes, AWorldThatWentLeavesNothingBehindForTheNext) {
    auto renderer = MakeRenderer();
    auto first = std::make_unique<engine::World>();
    Furnish(*first, *renderer, 5.0F);
    renderer->Render(*first);
    // The first world ends with its box and camera active. The next one may even be allocated at
    // the same address, so the renderer cannot tell the two apart by pointer.
    first.reset();
    auto second = std::make_unique<engine::World>();
    Furnish(*second, *renderer, 8.0F);
    RecordingRenderDevice::Of(*renderer).Record();
    renderer->Render(*second);
    // A leftover of the first world would show as a box at z 5 or as a second camera.
    EXPECT_EQ(RecordingRenderDevice::Of(*renderer).PositionsOf("Lit"), (std::vector<glm::vec3>{{0, 0, 8}}));
    EXPECT_EQ(renderer->GetStats().cameras, 1);
}

// A renderable that counts how often it is asked for its draws.
class CountingRenderable final : public engine::Component, public engine::Renderable {
public:
    // Joining on activation and leaving on deactivation keeps the slot in step with the
    // component's state, so a disabled one is no longer asked.
    void OnActivate() override { slot_.Join(*this, engine::RenderRole::Renderable, this); }
    void OnDeactivate() override { slot_.Leave(); }
    // Adds nothing to the list, so counting leaves the frame's draws as they were.
    void CollectDraws(const engine::ViewInfo& view, const glm::mat4& localToWorld,
                      engine::DrawList& out) override {
        (void)view;
        (void)localToWorld;
        (void)out;
        ++asked;
    }
    int asked = 0;

private:
    engine::RenderSlot slot_;
};

// A feature with one pass that blits the camera's picture through a temporary and back.
class CopyingPass final : public engine::RenderPass {
public:
    void Execute(engine::RenderContext& context, const engine::RenderingData& data) override {
        engine::CommandBuffer& cmd = context.GetCommandBuffer("copying");
        // A copy, because the camera's own descriptor must keep its depth buffer; the temporary
        // holds just colour and needs none.
        engine::RenderTextureDescriptor descriptor = data.cameraData.cameraTargetDescriptor;
        descriptor.depthBufferBits = 0;
        cmd.GetTemporaryRT("_Copy", descriptor, engine::FilterMode::Point);
        // The picture goes out and comes back because a texture cannot be read and written in the
        // same draw. These two blits are the ones the null device's test counts.
        cmd.Blit(engine::RenderTargetIdentifier::CameraTarget(),
                 engine::RenderTargetIdentifier::Named("_Copy"));
        cmd.Blit(engine::RenderTargetIdentifier::Named("_Copy"),
                 engine::RenderTargetIdentifier::CameraTarget());
        // Recorded after the last blit that reads the temporary, so it is still held when the
        // commands run.
        cmd.ReleaseTemporaryRT("_Copy");
        // The buffer must be executed before it is handed back, since it holds the commands
        // recorded above.
        context.ExecuteCommandBuffer(cmd);
        context.ReleaseCommandBuffer(cmd);
    }
};

class CopyingFeature final : public engine::RendererFeature {
public:
    // Nothing to build: the pass is a member and lives as long as the feature.
    void Create() override {}
    void AddRenderPasses(engine::CameraRenderer& cameraRenderer, const engine::RenderingData& data) override {
        (void)data;
        // Reuses the same pass object for each camera, so the feature itself allocates nothing per
        // frame.
        cameraRenderer.EnqueuePass(pass);
    }
    CopyingPass pass;
};

// A room of the kind the game draws: boxes, lights, a sprite, world text, a line, particles, settings, a
// camera and a full-screen pass.
void FurnishRoom(Scene& scene, engine::World& world) {
    // The room feeds the allocation tests as well, so it mixes the kinds of renderable instead of
    // repeating one.
    scene.CameraAt("Camera", {0, 1.6F, 0});
    // Five rows of eight give 40 boxes, with x from -4 to 3 and z from 2 to 6, and two materials
    // on each.
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < 8; ++column) {
            scene.Box("Box" + std::to_string(row) + "_" + std::to_string(column),
                      {static_cast<float>(column) - 4.0F, 0, 2.0F + static_cast<float>(row)},
                      {"Wall", "Floor"});
        }
    }
    for (int i = 0; i < 6; ++i) {
        scene.Add("Lamp" + std::to_string(i), {static_cast<float>(i) - 3.0F, 2.5F, 4.0F})
            .AddComponent<engine::Light>();
    }
    scene.Add("Sign", {0, 1, 3}).AddComponent<engine::SpriteRenderer>();
    scene.Add("Label", {1, 1, 3}).AddComponent<engine::TextMesh>().SetText("Office");
    scene.Add("Wire", {})
        .AddComponent<engine::LineRenderer>()
        .SetPositions({{-1, 0.5F, 3}, {0, 1, 3}, {1, 0.5F, 3}});
    auto& sparks = scene.Add("Sparks", {0, 0.5F, 3}).AddComponent<engine::ParticleEffect>();
    // The burst size is set before the effect is started.
    sparks.burst = 20;
    sparks.Play();
    scene.Add("Settings", {}).AddComponent<engine::RenderSettings>();
    scene.Add("Effects", {}).AddComponent<CopyingFeature>();
    (void)world;
}

// The same scene on a device that draws nothing. No draws are written down here, so its tests read
// the renderer's statistics and the counting renderable instead.
class HeadlessScene : public Scene {
protected:
    HeadlessScene() : Scene(std::make_unique<engine::NullRenderDevice>(glm::ivec2(640, 360))) {}
};

TEST_F(HeadlessScene, TheNullDeviceAsksNoObjectForDrawsButRunsTheCamerasPasses) {
    FurnishRoom(*this, world);
    auto& counted = Add("Counted", {0, 0, 5}).AddComponent<CountingRenderable>();
    // Several frames, to show that the statistics cover one frame: after three they still read one
    // camera, one pass and two blits.
    for (int frame = 0; frame < 3; ++frame) {
        renderer.Render(world);
    }
    EXPECT_EQ(counted.asked, 0);
    EXPECT_EQ(renderer.GetStats().cameras, 1);
    EXPECT_EQ(renderer.GetStats().passes, 1);
    EXPECT_EQ(renderer.GetStats().blits, 2);
    EXPECT_EQ(renderer.GetStats().drawCalls, 2) << "the blits' full-screen draws, and no object's";
}

TEST_F(Scene, ADrawingDeviceAsksEveryRenderableInItsLayersOnceACamera) {
    FurnishRoom(*this, world);
    auto& counted = Add("Counted", {0, 0, 5}).AddComponent<CountingRenderable>();
    renderer.Render(world);
    EXPECT_EQ(counted.asked, 1);
    // Two cameras now ask once each in the next frame, so the count goes from 1 to 1 + 2 = 3.
    CameraAt("Second", {0, 0, -5});
    renderer.Render(world);
    EXPECT_EQ(counted.asked, 3);
    // Disabled, it is asked by neither camera, and the count stays at 3.
    counted.SetEnabled(false);
    renderer.Render(world);
    EXPECT_EQ(counted.asked, 3);
}

using engine::test::AllocationCounter;

// The allocations of 30 frames after the first few, with the camera turning.
std::size_t SteadyFrameAllocations(Scene& scene, engine::Renderer& renderer, engine::World& world) {
    FurnishRoom(scene, world);
    // The first frames may allocate while buffers grow to their lasting size, so they are drawn
    // before counting starts.
    for (int frame = 0; frame < 5; ++frame) {
        renderer.Render(world);
    }
    AllocationCounter counter;
    counter.Start();
    for (int frame = 0; frame < 30; ++frame) {
        // Half a degree a frame, from 0 to 14.5 degrees about the y axis, so the view differs from
        // frame to frame and a result kept from a still camera cannot hide an allocation.
        const float angle = glm::radians(static_cast<float>(frame) * 0.5F);
        // Finding the node and turning it fall inside the counted stretch too, so they must not
        // allocate either.
        world.FindPath("Camera")->SetLocalRotation(glm::angleAxis(angle, glm::vec3(0, 1, 0)));
        renderer.Render(world);
    }
    return counter.Stop();
}

TEST_F(HeadlessScene, SteadyFramesAllocateNothing) {
    // Without the hook the count says nothing, so the test is skipped rather than passed.
    if (!AllocationCounter::IsAvailable()) {
        GTEST_SKIP() << "no allocation hook in this build";
    }
    EXPECT_EQ(SteadyFrameAllocations(*this, renderer, world), 0U) << AllocationCounter::Method();
}

TEST_F(Scene, SteadyDrawnFramesAllocateNothing) {
    if (!AllocationCounter::IsAvailable()) {
        GTEST_SKIP() << "no allocation hook in this build";
    }
    // Recording builds strings and grows a list, and those allocations would be counted as the
    // renderer's. Paused, the device still accepts the draws.
    Device().Pause();
    EXPECT_EQ(SteadyFrameAllocations(*this, renderer, world), 0U) << AllocationCounter::Method();
    // Guards against an empty success: zero allocations would prove little if the frames had drawn
    // nothing.
    EXPECT_GT(renderer.GetStats().drawCalls, 40);
}

}  // namespace

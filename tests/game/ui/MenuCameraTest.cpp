// The camera flight behind the main menu, on paths of known lengths, ticked by hand.
#include <gtest/gtest.h>

#include <set>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Smoothing.h"
#include "engine/scene/Node.h"
#include "engine/ui/UiImage.h"
#include "game/ui/MainMenuCamera.h"
#include "tests/game/core/TestContent.h"

namespace {

using testing_support::SessionFixture;

class MenuCamera : public ::testing::Test {
protected:
    void SetUp() override { session.Load(); }

    // A flight of its own over straight paths along x from the origin, of the given lengths.
    game::MainMenuCamera& Flight(const std::vector<float>& lengths) {
        engine::World& world = session.World();
        engine::Node& root = world.CreateRoot("TestFlight");
        camera = &world.CreateChild(root, "Camera");
        canvas = &world.CreateChild(root, "Canvas");
        fade = &world.CreateChild(*canvas, "Fade").AddComponent<engine::UiImage>();
        auto& flight = root.AddComponent<game::MainMenuCamera>();
        flight.canvas.node = canvas;
        flight.cameraObject.node = camera;
        flight.image.Set(fade);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            engine::Node& path = world.CreateChild(root, "Path" + std::to_string(i));
            engine::Node& start = world.CreateChild(path, "Start");
            start.SetLocalPosition({0.0F, 1.6F, static_cast<float>(i)});
            start.SetLocalRotation(engine::FromEulerDegrees({10.0F, 90.0F, 0.0F}));
            world.CreateChild(path, "End").SetLocalPosition({lengths[i], 1.6F, static_cast<float>(i)});
            flight.points.push_back(engine::NodeRef{&path});
        }
        session.Frames(1);  // starts: the first path begins
        return flight;
    }
    float X() const { return camera->GetWorldPosition().x; }

    SessionFixture session;
    engine::Node* camera = nullptr;
    engine::Node* canvas = nullptr;
    engine::UiImage* fade = nullptr;
};

TEST_F(MenuCamera, APathOfTenUnitsTakesTenSecondsBetweenTwoHalfSecondFades) {
    game::MainMenuCamera& flight = Flight({10.0F});
    struct Moment {
        float tick;
        float x;
        float fade;
    };
    const std::vector<Moment> moments{
        {0.25F, 0.25F, 0.875F},  // fading in (cubic ease in from black)
        {0.25F, 0.5F, 0.0F},     // clear
        {4.5F, 5.0F, 0.0F},     {4.5F, 9.5F, 0.0F},
        {0.25F, 9.75F, 0.875F},  // fading out (cubic ease out to black)
    };
    EXPECT_FLOAT_EQ(fade->GetColor().a, 1.0F);
    EXPECT_EQ(X(), 0.0F);
    const glm::quat heading = camera->GetWorldRotation();
    for (const Moment& m : moments) {
        flight.Tick(m.tick);
        EXPECT_NEAR(X(), m.x, 1e-4F);
        EXPECT_NEAR(fade->GetColor().a, m.fade, 1e-4F);
        EXPECT_FLOAT_EQ(glm::dot(camera->GetWorldRotation(), heading), 1.0F);  // only the position moves
    }
    EXPECT_EQ(fade->GetColor().r, 0.0F);
    flight.Tick(0.25F);  // the path is over: the only path again, from black, moved on by this tick
    EXPECT_EQ(flight.GetCurrentPath(), 0);
    EXPECT_NEAR(X(), 0.25F, 1e-4F);
    EXPECT_FLOAT_EQ(fade->GetColor().a, 1.0F);
}

TEST_F(MenuCamera, AStoppedFlightResumesWhereItWasWithoutTheFade) {
    game::MainMenuCamera& flight = Flight({10.0F});
    flight.Tick(0.5F);
    flight.Tick(1.5F);
    flight.Stop();
    EXPECT_FALSE(flight.IsRunning());
    EXPECT_FALSE(camera->IsActiveSelf());
    EXPECT_FALSE(canvas->IsActiveSelf());
    flight.Enable();
    EXPECT_TRUE(flight.IsRunning());
    EXPECT_TRUE(camera->IsActiveSelf());
    EXPECT_FALSE(canvas->IsActiveSelf());
    flight.Tick(1.0F);
    EXPECT_NEAR(X(), 3.0F, 1e-4F);
    flight.Tick(6.5F);
    EXPECT_FALSE(canvas->IsActiveSelf());
    flight.Tick(0.5F);  // the next path brings the fade back
    EXPECT_TRUE(canvas->IsActiveSelf());
}

TEST_F(MenuCamera, PathsAreDrawnAtRandomAndShortOnesSkipTheClearView) {
    game::MainMenuCamera& flight = Flight({0.5F, 0.5F, 0.5F, 0.5F});
    std::set<int> seen;
    for (int i = 0; i < 40; ++i) {
        seen.insert(flight.GetCurrentPath());
        flight.Tick(0.25F);
        EXPECT_NEAR(fade->GetColor().a, 0.0F, 1e-4F);  // faded in over half the path
        flight.Tick(0.25F);                            // and out over the other half: the next path
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3}));
}

TEST(MenuCameraContent, TheRealFlightRunsThroughTheBuildingBehindTheMenu) {
    SessionFixture session;
    session.Load();
    session.Frames(2);
    game::MainMenuCamera& flight = *game_tests::TheGame().GetMainMenuCamera();
    ASSERT_GE(flight.GetCurrentPath(), 0);
    EXPECT_TRUE(game_tests::Path(session, "UI/MainMenu").IsActiveSelf());
    const glm::vec3 before = flight.cameraObject->GetWorldPosition();
    session.Frames(50);
    const glm::vec3 after = flight.cameraObject->GetWorldPosition();
    EXPECT_NEAR(glm::distance(before, after), 1.0F, 0.05F);  // a unit a second
    EXPECT_LT(std::abs(after.x), 20.0F);
    EXPECT_LT(std::abs(after.z), 15.0F);
}

}  // namespace

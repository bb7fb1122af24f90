// The building's sound through the real game, headless on the real content: the player's steps sound
// of the floor of the room walked in and of the pace, and each room's tone plays only near it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/input/InputScript.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/world/RoomTone.h"
#include "tests/support/SessionFixture.h"

namespace {

using testing_support::SessionFixture;

game::Player& ThePlayer() {
    return *game::Game::GetInstance()->GetPlayer();
}

struct WalkCase {
    const char* name;
    glm::vec3 from;         // standing there, looking along +z
    const char* action;     // what is held while walking ("" for a plain walk)
    const char* stepSound;  // what every step sounds like
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// WalkCase; without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const WalkCase& walk, std::ostream* out) {
    *out << walk.name;
}

class SoundRun : public ::testing::Test {
protected:
    void SetUp() override {
        game.Load();
        // False begins a new game; true would continue a save.
        game.Session().StartAtFirstFrame(false);
        ASSERT_TRUE(
            game.FramesUntil([] { return game::Game::GetInstance()->GetState() == game::Game::kPlaying; }));
        game.Frames(10);
    }
    // Steps the session by 0.05 s until its clock reaches the given run time, for at most 100000
    // frames. The 1e-6 of slack keeps rounding in the summed steps from costing an extra frame.
    void Until(double time) {
        game.FramesUntil([&] { return game.Session().RunTime() + 1e-6 >= time; }, 100000, 0.05);
    }
    // Clip names in the order of the trace, counted from the start of the run. A sound without a
    // clip still adds an empty string, so the size of the list equals the number of sound events
    // and can serve as a bookmark.
    std::vector<std::string> SoundsHeard() const {
        std::vector<std::string> clips;
        for (const auto& line : game.TraceEvents("sound")) {
            clips.push_back(line.value("clip", ""));
        }
        return clips;
    }

    SessionFixture game;
};

class StepSoundRun : public SoundRun, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(StepSoundRun, StepsSoundOfTheFloorAndThePace) {
    const WalkCase& walk = GetParam();
    ThePlayer().SetPosition(walk.from);
    // glm::quat takes w first, so this is no rotation at all: "move 0 1" then walks along +z.
    ThePlayer().SetRotation(glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    game.Frames(5);
    // Sounds made before the walk, those of the move to the spot included, lie below this index
    // and are left out of the check.
    const std::size_t before = SoundsHeard().size();
    // The 0.1 s of lead keeps the sprint or crouch line, set at start - 0.05, still ahead of the
    // clock when the script is handed over.
    const double start = game.Session().RunTime() + 0.1;
    std::string script = std::to_string(start) + " move 0 1\n" + std::to_string(start + 1.6) + " move 0 0\n";
    if (std::string(walk.action) == "sprint") {
        // Goes in front of the walk's lines, so the times stay ascending and the pace is set 0.05
        // s before the first step.
        script = std::to_string(start - 0.05) + " sprint on\n" + script;
    } else if (std::string(walk.action) == "crouch") {
        script = std::to_string(start - 0.05) + " crouch\n" + script;
    }
    game.Session().SetInputScript(std::get<engine::InputScript>(engine::InputScript::Parse(script, "walk")));
    Until(start + 2.0);

    const std::vector<std::string> heard = SoundsHeard();
    std::vector<std::string> steps;
    for (std::size_t i = before; i < heard.size(); ++i) {
        // A match at position 0 means the clip starts with "step_"; other sounds heard during the
        // walk are passed over.
        if (heard[i].rfind("step_", 0) == 0) {
            steps.push_back(heard[i]);
        }
    }
    // A silent walk would leave the loop below with nothing to compare, and the test would pass
    // without having checked a step.
    ASSERT_GE(steps.size(), 1U) << "walked without a sound";
    for (const std::string& step : steps) {
        EXPECT_EQ(step, walk.stepSound);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Floors, StepSoundRun,
    ::testing::Values(WalkCase{"StoreTilesWalking", {2.0F, 0.0F, -4.0F}, "", "step_tiles_walk"},
                      WalkCase{"StoreTilesSprinting", {2.0F, 0.0F, -4.0F}, "sprint", "step_tiles_sprint"},
                      WalkCase{"StoreTilesCrouching", {2.0F, 0.0F, -4.0F}, "crouch", "step_tiles_crouch"},
                      WalkCase{"ServerRoomMetal", {16.0F, 0.0F, -4.0F}, "", "step_metal_walk"},
                      WalkCase{"WarehouseConcrete", {-10.0F, 0.0F, -13.0F}, "", "step_concrete_walk"}),
    [](const ::testing::TestParamInfo<WalkCase>& param) { return std::string(param.param.name); });

TEST_F(SoundRun, OnlyTheRoomsNearThePlayerHum) {
    ThePlayer().SetPosition({2.0F, 0.0F, -4.0F});
    game.Frames(5);
    // Gives null both for a missing node and for a node without the component, so the assertions
    // below must come before the tones are dereferenced.
    const auto tone = [](const char* room) {
        engine::Node* node = game::Game::GetInstance()->GetWorld().FindPath(std::string("Sound/") + room);
        return node != nullptr ? node->GetComponent<game::RoomTone>() : nullptr;
    };
    ASSERT_NE(tone("Store"), nullptr);
    ASSERT_NE(tone("ServerRoom"), nullptr);
    EXPECT_TRUE(tone("Store")->IsPlaying()) << "standing in the store";
    EXPECT_FALSE(tone("ServerRoom")->IsPlaying()) << "the servers across the building";
    ThePlayer().SetPosition({16.0F, 0.0F, -1.0F});
    // The tones get five frames to follow the move before they are asked again.
    game.Frames(5);
    EXPECT_TRUE(tone("ServerRoom")->IsPlaying());
    EXPECT_FALSE(tone("Store")->IsPlaying());
}

}  // namespace

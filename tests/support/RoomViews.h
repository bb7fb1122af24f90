#ifndef TESTS_SUPPORT_ROOMVIEWS_H
#define TESTS_SUPPORT_ROOMVIEWS_H

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"

namespace testing_support {

// The save the game writes when task 5 begins on a new night: the generator runs and every lamp of the
// building is on, as the README's pictures of the rooms show it (tools/room-views.sh uses the same).
inline constexpr const char* kEveryLightOnSave =
    "0>>><<5<<2_-7_0.02_-6_0_14.999999_0>3_2.8_1.065_-11_0_0_0>6_-2_0.02_8_0_340_0>7_0_0.025_12_0_10_0>";

// Writes prefs.json in `dir` holding `save` as the night to continue.
inline void WriteSavedNight(const std::filesystem::path& dir, const std::string& save) {
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "prefs.json")
        << R"({"strings": {")" << game::Data::Constants::Save::OVERALL << R"(": ")" << save << "\"}}\n";
}

// The names of the level's fixed views of its rooms (the children of its Views node), in their order.
inline std::vector<std::string> RoomViewNames(engine::World& world) {
    std::vector<std::string> names;
    if (const engine::Node* views = world.FindPath("Views")) {
        for (std::size_t i = 0; i < views->GetChildCount(); ++i) {
            names.push_back(views->GetChild(i).GetName());
        }
    }
    return names;
}

}  // namespace testing_support

#endif

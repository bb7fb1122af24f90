// Bad content for the locks and doors of the building stops the load with one content error that
// names the file and the place: a code that is not digits, a door or a volume without its parts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>

#include "engine/content/ContentError.h"
#include "tests/support/SessionFixture.h"

namespace {

// The component of `type` on the node at `path` (names from a root of the building's scene).
nlohmann::json& ComponentAt(nlohmann::json& scene, const std::string& path, const std::string& type) {
    // Points at the list of the level being searched: the scene's roots first, then the `children`
    // of each node found.
    nlohmann::json* nodes = &scene["nodes"];
    nlohmann::json* node = nullptr;
    std::size_t from = 0;
    // For "World/Locks/Codelock", 20 characters long, `from` is 0, 6 and 12, and then 21, which
    // ends the loop.
    while (from <= path.size()) {
        // After the last name `find` returns npos, the largest value there is, so the minimum
        // gives the end of the path.
        const std::size_t to = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, to - from);
        // Cleared at each level, so a missing name is reported and not covered by the parent found
        // before it.
        node = nullptr;
        for (nlohmann::json& candidate : *nodes) {
            if (candidate["name"] == name) {
                node = &candidate;
            }
        }
        if (node == nullptr) {
            throw std::runtime_error("no node " + path);
        }
        from = to + 1;
        // Go down only while names are left. On a JSON value that can be changed, `[]` adds a
        // missing key, so doing this for the last node could write a null `children` into the
        // scene.
        if (from <= path.size()) {
            nodes = &(*node)["children"];
        }
    }
    for (nlohmann::json& component : (*node)["components"]) {
        if (component["type"] == type) {
            // A reference into `scene`, so what the caller assigns changes the document itself. It
            // holds only as long as `scene` does.
            return component;
        }
    }
    throw std::runtime_error("no " + type + " on " + path);
}

// `node`, `type` and `field` both pick the value to spoil and make up the place the error must
// name. `fault` is only a part of the expected message.
struct BadPartCase {
    const char* what;
    const char* node;
    const char* type;
    const char* field;
    // A nullptr in the table becomes a JSON null, which stands for a reference left empty.
    nlohmann::json value;
    const char* fault;
};

void PrintTo(const BadPartCase& c, std::ostream* out) {
    *out << c.what;
}

class BadWorldParts : public ::testing::TestWithParam<BadPartCase> {};

TEST_P(BadWorldParts, StopTheLoadNamingFileAndPlace) {
    const BadPartCase& c = GetParam();
    testing_support::TempDir content{"nightshift-content"};
    // Each case spoils its own copy, so the project's content stays as it is and no case sees the
    // fault of another.
    std::filesystem::copy(std::filesystem::path(NS_SOURCE_DIR) / "content", content.Path(),
                          std::filesystem::copy_options::recursive);
    const std::filesystem::path file = content.Path() / "scenes" / "Graybox2.json";
    // The stream is a temporary and closes at the end of this statement, before the same file is
    // opened for writing.
    nlohmann::json scene = nlohmann::json::parse(std::ifstream(file));
    ComponentAt(scene, c.node, c.type)[c.field] = c.value;
    // This temporary too is closed, and so flushed, at the end of the statement. The session below
    // has to find the whole file on disk.
    std::ofstream(file) << scene.dump();

    testing_support::SessionFixture session(content.Path());
    try {
        session.Load();
        // Reached only if the bad content was accepted. An exception of another type is not caught
        // here and fails the test through GoogleTest.
        ADD_FAILURE() << "loaded";
    } catch (const engine::ContentError& error) {
        EXPECT_EQ(error.File(), "scenes/Graybox2.json");
        // For the first case this is "World/Locks/Codelock/Codelock/code": the node's path, then
        // the component's type, then the field.
        EXPECT_EQ(error.Place(), std::string(c.node) + "/" + c.type + "/" + c.field);
        EXPECT_NE(error.Fault().find(c.fault), std::string::npos) << error.Fault();
    }
}

// Each case changes one field and leaves the rest of the content whole, so the one error can come
// only from that field. No name generator is given, so GoogleTest numbers the cases by their
// order.
INSTANTIATE_TEST_SUITE_P(
    Parts, BadWorldParts,
    ::testing::Values(
        BadPartCase{"a code with a letter", "World/Locks/Codelock", "Codelock", "code", "47a", "digits"},
        BadPartCase{"an empty code", "World/Locks/Codelock", "Codelock", "code", "", "digits"},
        BadPartCase{"a code lock without its shutter", "World/Locks/Codelock", "Codelock", "rolletDoor",
                    nullptr, "missing"},
        BadPartCase{"a button lock without its shutter", "World/Locks/ButtonLock", "ButtonLock", "rolletDoor",
                    nullptr, "missing"},
        BadPartCase{"a hinged door without its hinge", "World/Doors/OfficeDoor", "DoorWithHinge", "doorHinge",
                    nullptr, "missing"},
        BadPartCase{"a sliding door without a half", "World/Doors/GeneratorDoor", "DoorSlider", "rightPart",
                    nullptr, "missing"},
        BadPartCase{"an opening volume without its door", "World/Doors/OfficeDoor/OpenA", "OpenCollider",
                    "door", nullptr, "missing"},
        BadPartCase{"a closing volume without its door", "World/Doors/GeneratorDoor/Exit", "CloseCollider",
                    "door", nullptr, "missing"},
        BadPartCase{"a console door without its plate", "World/Doors/Console", "DoorWithConsole", "doorPlate",
                    nullptr, "missing"},
        BadPartCase{"a failing lamp without its light", "World/Triggers/DyingLamp", "LampFlicker", "_light",
                    nullptr, "missing"},
        BadPartCase{"a failing lamp whose calm spells end before they begin", "World/Triggers/DyingLamp",
                    "LampFlicker", "calmMax", 0.5, "at least calmMin"},
        BadPartCase{"a failing lamp that stutters for no time", "World/Triggers/DyingLamp", "LampFlicker",
                    "stutter", 0, "more than 0 s"},
        BadPartCase{"a failing lamp buzzing louder than full", "World/Triggers/DyingLamp", "LampFlicker",
                    "buzzVolume", 1.5, "from 0 to 1"},
        BadPartCase{
            "the TVs' static with a screen short", "Sound/TVStatic", "TvStatic", "screens",
            nlohmann::json::array({"World/TaskObjects/TVs/TV1/Screen", "World/TaskObjects/TVs/TV2/Screen"}),
            "one screen for each"}));

}  // namespace

#ifndef TESTS_GAME_CORE_TESTCONTENT_H
#define TESTS_GAME_CORE_TESTCONTENT_H

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/DroppedItems.h"
#include "game/core/Game.h"
#include "game/player/ItemDTO.h"
#include "game/player/ItemObject.h"
#include "tests/support/SessionFixture.h"

namespace game_tests {

// A copy of the real content whose Interactive scene takes the root nodes of an overlay file from
// tests/game/content: an overlay root replaces the real root of the same name, any other joins the
// scene. Everything else stays the real content, so the test scenes follow it as it grows.
class TestContent {
public:
    explicit TestContent(const std::string& overlay) {
        const std::filesystem::path real = std::filesystem::path(NS_SOURCE_DIR) / "content";
        std::filesystem::copy(real, dir_.Path(), std::filesystem::copy_options::recursive);
        const std::filesystem::path sceneFile = dir_.Path() / "scenes" / "Interactive.json";
        nlohmann::json scene = ReadJson(sceneFile);
        const nlohmann::json extra =
            ReadJson(std::filesystem::path(NS_SOURCE_DIR) / "tests" / "game" / "content" / overlay);
        for (const nlohmann::json& root : extra["nodes"]) {
            bool replaced = false;
            for (nlohmann::json& existing : scene["nodes"]) {
                if (existing["name"] == root["name"]) {
                    existing = root;
                    replaced = true;
                }
            }
            if (!replaced) {
                scene["nodes"].push_back(root);
            }
        }
        std::ofstream(sceneFile) << scene.dump(2);
    }

    const std::filesystem::path& Path() const { return dir_.Path(); }

private:
    static nlohmann::json ReadJson(const std::filesystem::path& file) {
        std::ifstream in(file);
        return nlohmann::json::parse(in);
    }

    testing_support::TempDir dir_{"nightshift-content"};
};

// The task table with tasks at 0 (next: 1 and 2), 1, 2, 3, 9, 10, 14 and 23, spawn points and two
// patrol paths.
inline const char* kTaskChain = "task_chain/InteractiveRoots.json";

inline game::Game& TheGame() {
    return *game::Game::GetInstance();
}

// Starts a run the way the menu buttons do and runs frames until it plays.
inline bool StartRun(testing_support::SessionFixture& session, bool load) {
    TheGame().BeginGame(load);
    return session.FramesUntil([] { return TheGame().GetState() == game::Game::kPlaying; });
}

inline const game::ItemObject& Item(int id) {
    return *game::DroppedItems::GetInstance()->GetItem(id);
}

inline game::ItemRef NewItem(int id) {
    return std::make_shared<game::ItemDTO>(Item(id));
}

// The "value" of every trace event of that name, in order.
inline std::vector<std::string> TraceValues(const testing_support::SessionFixture& session,
                                            std::string_view event, const char* field) {
    std::vector<std::string> values;
    for (const nlohmann::json& line : session.TraceEvents(event)) {
        values.push_back(line[field].is_string() ? line[field].get<std::string>() : line[field].dump());
    }
    return values;
}

inline engine::Node& Path(testing_support::SessionFixture& session, std::string_view path) {
    engine::Node* node = session.World().FindPath(path);
    if (node == nullptr) {
        throw std::runtime_error("no node " + std::string(path));
    }
    return *node;
}

// Puts away every item the building places in the world, so a save lists only what a test drops.
inline void HideSceneItems(testing_support::SessionFixture& session) {
    engine::Node& items = Path(session, "World/DroppedItems");
    for (std::size_t i = 0; i < items.GetChildCount(); ++i) {
        items.GetChild(i).SetActive(false);
    }
}

}  // namespace game_tests

#endif
